/*
 * Checks Base64 encoding and strict decoding against fixed pairs and a list of malformed texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Base64.h"

using namespace orvane;

namespace {
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}
}  // namespace

TEST(Base64, matchesTheStandardVectorsBothWays) {
    for (const auto& [plain, encoded] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"f", "Zg=="},
             {"fo", "Zm8="},
             {"foo", "Zm9v"},
             {"foob", "Zm9vYg=="},
             {"fooba", "Zm9vYmE="},
             {"foobar", "Zm9vYmFy"},
             {std::string("\xFB\xFF\x00", 3), "+/8A"},
         }) {
        EXPECT_EQ(base64Encode(bytesOf(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, rejectsNonCanonicalOrMalformedText) {
    // Besides bad lengths, padding and characters, stray bits are refused: "Zg==" is "f", while
    // "Zh==" differs only in the low bits that decoding would drop, so accepting it would give one
    // byte two spellings.
    for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "Zh==", "Zm9=", "Zg==Zg==", "Zm 9v",
                             "Zm9v\n", "Zm9-", "====", "Zm=v"}) {
        EXPECT_FALSE(base64Decode(text).has_value()) << text;
    }
}
