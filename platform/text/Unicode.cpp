/*
 * Decodes and validates UTF-8, and trims or collapses Unicode white space. decodeUtf8() does the
 * strict checking and isValidUtf8() repeats it to the end of the text. The two white-space
 * functions copy the original bytes of what they keep, so invalid bytes pass through unchanged.
 */
#include "platform/text/Unicode.h"

#include <algorithm>

namespace orvane {

// Includes the no-break spaces U+00A0 and U+202F, but not the zero-width space U+200B.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// `position` must be inside the text. It moves past the sequence only on success; on failure it
// stays, so the caller decides how to go on.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // checks.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {  // C0 and C1 could only start overlong forms
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - position < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 80 A6 goes from 0x2 to 0x80 to 0x2026.
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses what the lead byte alone cannot rule out: overlong forms (E0 80 80 gives 0, below
    // 0x800), surrogates (ED A0 80 gives 0xD800) and values past the last code point.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    position += length;
    return value;
}

namespace {

// Calls visit(begin, end, isSpace) for each code point; an invalid byte is one non-space unit.
template <typename Visit>
void forEachUnit(std::string_view text, Visit visit) {
    forEachCodePoint(text, [&](std::size_t begin, std::size_t end, std::optional<char32_t> c) {
        visit(begin, end, c && isWhiteSpace(*c));
    });
}

}  // namespace

std::string trimWhiteSpace(std::string_view text) {
    // These starting values mean that nothing was kept: empty or all-blank text leaves first >=
    // last and returns an empty string.
    std::size_t first = text.size();
    std::size_t last = 0;
    forEachUnit(text, [&](std::size_t begin, std::size_t end, bool isSpace) {
        if (!isSpace) {
            first = std::min(first, begin);
            last = end;
        }
    });
    if (first >= last) {
        return {};
    }
    return std::string(text.substr(first, last - first));
}

// The ends are not trimmed: a run at the start or end also becomes one space. Any white space, a
// lone line break included, turns into a plain space.
std::string collapseWhiteSpace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    forEachUnit(text, [&](std::size_t begin, std::size_t end, bool isSpace) {
        if (isSpace) {
            if (!inRun) {
                result.push_back(' ');
            }
        } else {
            result.append(text.substr(begin, end - begin));
        }
        inRun = isSpace;
    });
    return result;
}

bool isValidUtf8(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        // Success advances the position by at least one byte, so the loop ends; empty text is
        // valid.
        if (!decodeUtf8(text, position)) {
            return false;
        }
    }
    return true;
}

}  // namespace orvane
