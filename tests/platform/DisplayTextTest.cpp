/*
 * Checks how text from outside is made fit for display: valid UTF-8, one line, no control
 * characters and limited in length. The first test compares cleaned lines with a table; the second
 * checks where long lines are cut.
 */
#include "platform/text/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/Unicode.h"

namespace orvane {
namespace {

TEST(DisplayLine, makesOutsideTextValidPrintableAndOneLine) {
    using namespace std::string_literals;
    // Controls and line breaks act as spaces, runs of space shrink to one, and the ends are
    // trimmed. Each byte of a broken sequence gets its own replacement mark, so "\xE4\xBD" gives
    // two, while the "(" after a lone \xC3 is kept.
    const std::pair<std::string, std::string> rows[] = {
        {"Translation API HTTP 502: Bad Gateway", "Translation API HTTP 502: Bad Gateway"},
        {"bad \xC3(byte", "bad \xEF\xBF\xBD(byte"},
        {"cut \xE4\xBD", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<html>\r\n  <body>502</body>\n</html>\n", "<html> <body>502</body> </html>"},
        {"\x1B[31mred\x1B[0m bell\a nul\0x"s, "[31mred [0m bell nul x"},
        {"c1\xC2\x85next\xC2\x9Bline\u2028sep", "c1 next line sep"},
        {"zip warning:\tname not matched", "zip warning: name not matched"},
        {"  \n", ""},
        {"会议\u3000记录", "会议 记录"},
    };
    for (const auto& [outside, shown] : rows) {
        SCOPED_TRACE(::testing::PrintToString(outside));
        EXPECT_EQ(displayLine(outside), shown);
        EXPECT_TRUE(isValidUtf8(displayLine(outside)));
    }
}

TEST(DisplayLine, cutsALongLineByCodePointsWithAnEllipsis) {
    EXPECT_EQ(displayLine("abcdef", 6), "abcdef");
    // The ellipsis counts towards the limit: seven letters at limit 6 become five and the mark.
    EXPECT_EQ(displayLine("abcdefg", 6), "abcde\u2026");
    // Never inside a multi-byte character, never a space before the ellipsis.
    EXPECT_EQ(displayLine("会议记录会议记录", 4), "会议记\u2026");
    EXPECT_EQ(displayLine("abcd efgh", 6), "abcd\u2026");
    // The default leaves room for a status text quoting the whole 200-byte reply excerpt.
    const std::string quoted = "Translation API HTTP 404: " + std::string(200, 'x');
    EXPECT_EQ(displayLine(quoted), quoted);
    const std::string flood(5000, 'y');
    EXPECT_EQ(displayLine(flood), std::string(kDisplayLineLimit - 1, 'y') + "\u2026");
}

}  // namespace
}  // namespace orvane
