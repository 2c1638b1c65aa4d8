/*
 * Checks white space trimming, white space collapsing and UTF-8 validation at the level of single
 * bytes. Two tables of code points, encoded by a small local encoder, drive the main trim tests,
 * while the other tests spell out their strings and bytes directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Unicode.h"

using namespace orvane;

namespace {

// Encodes one code point in one to four bytes, with six bits in each continuation byte: U+3000
// gives E3 80 80. It does not check for surrogates or values above U+10FFFF, so callers must pass
// valid code points.
std::string utf8(char32_t c) {
    std::string out;
    // U+0000 takes this branch too and gives a string of one zero byte, not an empty string.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

const std::vector<char32_t> kWhiteSpace = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Look-alikes that are not White_Space: zero-width space, BOM, Mongolian vowel separator,
// word joiner, information separators.
const std::vector<char32_t> kNotWhiteSpace = {0x200B, 0xFEFF, 0x180E, 0x2060, 0x1C, 0x1F, 0x00};

}  // namespace

TEST(Unicode, trimRemovesEveryWhiteSpaceCodePointFromBothEnds) {
    // Guards the table itself: an entry dropped by mistake would otherwise just go untested.
    ASSERT_EQ(kWhiteSpace.size(), 25u);
    for (char32_t c : kWhiteSpace) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
        EXPECT_TRUE(isWhiteSpace(c));
        const std::string s = utf8(c);
        // Doubling the character at the front shows that trimming repeats, and the copy between a
        // and b must survive.
        EXPECT_EQ(trimWhiteSpace(s + s + "a" + s + "b" + s), "a" + s + "b");
        EXPECT_EQ(trimWhiteSpace(s + s), "");
    }
}

TEST(Unicode, trimKeepsLookAlikesThatAreNotWhiteSpace) {
    for (char32_t c : kNotWhiteSpace) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
        EXPECT_FALSE(isWhiteSpace(c));
        const std::string s = utf8(c);
        // The plain space and newline go, but the look-alike behind them must stop the trimming on
        // both sides.
        EXPECT_EQ(trimWhiteSpace(" " + s + "a" + s + "\n"), s + "a" + s);
    }
}

TEST(Unicode, trimKeepsMalformedBytesWhole) {
    // A lone lead byte next to the edge must not be mistaken for, or swallowed with, white space.
    EXPECT_EQ(trimWhiteSpace(" \xE3\x80 "), "\xE3\x80");
    // E3 80 80 is a whole U+3000 and is trimmed; the invalid FF before it stays.
    EXPECT_EQ(trimWhiteSpace("\xFF\xE3\x80\x80"), "\xFF");
    EXPECT_EQ(trimWhiteSpace(""), "");
}

TEST(Unicode, collapseReplacesEachWhiteSpaceRunWithOneSpace) {
    EXPECT_EQ(collapseWhiteSpace("a \t\u3000\u00A0b  c"), "a b c");
    // Runs at the ends shrink to one space and do not vanish, so collapsing does not trim.
    EXPECT_EQ(collapseWhiteSpace("\n\nhello\u2028"), " hello ");
    EXPECT_EQ(collapseWhiteSpace("a\u200Bb"), "a\u200Bb");
    EXPECT_EQ(collapseWhiteSpace("日本語"), "日本語");
}

TEST(Unicode, acceptsWellFormedUtf8) {
    // U+D7FF and U+E000 sit on either side of the surrogate range, and U+10FFFF is the last code
    // point.
    for (const std::string s :
         {"", "plain", "caf\u00E9", "\u65E5\u672C", "\U0001F600", "\xF4\x8F\xBF\xBF" /* U+10FFFF */,
          "\xED\x9F\xBF" /* U+D7FF */, "\xEE\x80\x80" /* U+E000 */}) {
        EXPECT_TRUE(isValidUtf8(s)) << s;
    }
}

TEST(Unicode, rejectsMalformedUtf8) {
    // An overlong form spends more bytes than its value needs: C0 AF carries only the bits of
    // 0x2F, a slash that fits in one byte. F4 90 80 80 would decode to 0x110000, one past the
    // limit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"overlong slash (2 bytes)", "\xC0\xAF"},
        {"overlong NUL (2 bytes)", "\xC1\x80"},
        {"overlong (3 bytes)", "\xE0\x80\xAF"},
        {"overlong (4 bytes)", "\xF0\x80\x80\xAF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"5-byte lead", "\xF8\x88\x80\x80\x80"},
        {"lead byte FF", "a\xFF"},
        {"stray continuation", "a\x80z"},
        {"truncated 2-byte at end", "ok\xC3"},
        {"truncated 3-byte at end", "ok\xE6\x97"},
        {"truncated 4-byte at end", "ok\xF0\x9F\x98"},
        {"truncated sequence followed by ASCII", "\xE6\x97z"},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(isValidUtf8(bytes)) << name;
    }
}
