/*
 * Checks that random UUIDs have the version 4 form and do not repeat, and that parsing accepts the
 * hyphenated text in either case and nothing looser.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/text/Uuid.h"

using orvane::Uuid;

TEST(Uuid, randomIsVersion4InUpperCaseText) {
    // The fixed 4 is the version digit, and [89AB] holds the variant, whose top two bits are 10.
    // regex_match must cover the whole text, so no anchors are needed.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = Uuid::random().text();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    // The set drops duplicates, so one repeated value would leave 999.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Uuid, parsesEitherCaseToTheSameValue) {
    const auto upper = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const auto lower = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(lower->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The bytes follow the order of the text: the first pair of digits is byte 0, the last is byte
    // 15.
    EXPECT_EQ(upper->bytes()[0], 0xE6);
    EXPECT_EQ(upper->bytes()[15], 0x5F);

    const Uuid fresh = Uuid::random();
    EXPECT_EQ(Uuid::parse(fresh.text()), fresh);
}

TEST(Uuid, rejectsEveryOtherShape) {
    // The moved hyphen, the G and the plus sign keep the right length of 36, so a length check
    // alone would not refuse them.
    for (const char* text : {
             "",
             "E621E1F8C36C495A93FC0C247A3E6E5F",        // no hyphens
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",  // braces
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",     // one digit short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",   // one digit long
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",    // hyphen moved
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",    // not hexadecimal
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5F",   // leading blank
             "E621E1F8-C36C-495A-93FC+0C247A3E6E5F",    // wrong separator
             "urn:uuid:E621E1F8-C36C-495A-93FC-0C247A3",
         }) {
        EXPECT_FALSE(Uuid::parse(text).has_value()) << text;
    }
}
