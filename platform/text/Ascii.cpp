/*
 * Lowercases a copy by comparing byte ranges, so the result does not depend on the locale.
 */
#include "platform/text/Ascii.h"

namespace orvane {

std::string asciiLowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace orvane
