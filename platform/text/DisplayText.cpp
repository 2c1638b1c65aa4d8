/*
 * Cleans text in one pass over its code points, then shortens it if needed. While cleaning, it
 * records where each code point ends, so the limit counts code points and a cut never splits a
 * UTF-8 sequence.
 */
#include "platform/text/DisplayText.h"

#include <vector>

#include "platform/text/Unicode.h"

namespace orvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string displayLine(std::string_view text, std::size_t limit) {
    // Each code point of the cleaned line as its bytes' [begin, end) in `clean`.
    std::string clean;
    // Grows with each code point or space added, so its size is the line's length in code points.
    std::vector<std::size_t> ends;
    clean.reserve(text.size());
    bool pendingSpace = false;
    forEachCodePoint(text,
                     [&](std::size_t begin, std::size_t end, std::optional<char32_t> codePoint) {
                         if (codePoint && (isWhiteSpace(*codePoint) || isControl(*codePoint))) {
                             // Blanks are only remembered here and written before the next visible
                             // character. Leading ones are dropped because the line is still
                             // empty, trailing ones because nothing follows.
                             pendingSpace = !clean.empty();
                             return;
                         }
                         if (pendingSpace) {
                             clean.push_back(' ');
                             ends.push_back(clean.size());
                             pendingSpace = false;
                         }
                         clean.append(codePoint ? text.substr(begin, end - begin) : kReplacement);
                         ends.push_back(clean.size());
                     });
    if (ends.size() <= limit) {
        return clean;
    }
    // Leaves room for the ellipsis. With limit 5, "abc defg" keeps "abc ", loses the space and
    // becomes "abc…"; limit 0 turns any non-empty line into the ellipsis alone.
    std::size_t kept = limit == 0 ? 0 : limit - 1;
    // A cut never leaves a space before the ellipsis.
    while (kept > 0 && clean[ends[kept - 1] - 1] == ' ') {
        --kept;
    }
    std::string cut = clean.substr(0, kept == 0 ? 0 : ends[kept - 1]);
    cut.append(kEllipsis);
    return cut;
}

}  // namespace orvane
