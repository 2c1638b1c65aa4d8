#pragma once
// Text from outside (a server's reply, a tool's message, a recognizer, a file name) made fit to
// show on one line. Pure; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Longest line displayLine gives by default, in code points: room for a status text quoting the
// 200-byte excerpt of a server's reply in full.
inline constexpr std::size_t kDisplayLineLimit = 300;

// Bytes that are not UTF-8 become U+FFFD; control characters (C0, DEL, C1) and every run of
// White_Space become one space; the ends are trimmed. Longer than `limit` code points, the line
// is cut to `limit` - 1 of them followed by "…".
std::string displayLine(std::string_view text, std::size_t limit = kDisplayLineLimit);

}  // namespace orvane
