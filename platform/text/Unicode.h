#pragma once
// Unicode helpers on UTF-8 text: White_Space trimming and collapsing, strict validation.
// Pure functions, safe to call from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// True for the 25 code points with the Unicode White_Space property: U+0009-000D, U+0020,
// U+0085, U+00A0, U+1680, U+2000-200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// Zero-width space (U+200B) and the byte-order mark (U+FEFF) are not white space.
bool isWhiteSpace(char32_t codePoint);

// Removes White_Space code points from both ends. Bytes that are not valid UTF-8 count as
// ordinary text, so malformed input is kept, never cut in the middle of a sequence.
std::string trimWhiteSpace(std::string_view text);

// Replaces every run of White_Space code points with one U+0020 space; the ends are not trimmed.
std::string collapseWhiteSpace(std::string_view text);

// Strict UTF-8 (RFC 3629): rejects overlong forms, surrogates (U+D800-DFFF), code points above
// U+10FFFF, stray continuation bytes and truncated sequences.
bool isValidUtf8(std::string_view text);

// Decodes the code point that starts at `position` and advances `position` past it. Returns
// nothing, leaving `position` unchanged, when the bytes there are not a valid UTF-8 sequence.
// Precondition: position < text.size().
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);

// Calls visit(begin, end, codePoint) for each code point of `text` in order; a byte that starts
// no valid sequence is one unit of its own with no code point.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t begin = position;
        const std::optional<char32_t> codePoint = decodeUtf8(text, position);
        if (!codePoint) {
            ++position;
        }
        visit(begin, position, codePoint);
    }
}

}  // namespace orvane
