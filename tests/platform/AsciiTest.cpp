#include "platform/text/Ascii.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Only A-Z fold: the letters around them in the table, and UTF-8 sequences, stay as they are.
TEST(Ascii, lowercasesOnlyTheAsciiCapitals) {
    EXPECT_EQ(asciiLowercased("zh-Hans"), "zh-hans");
    EXPECT_EQ(asciiLowercased("@AZ[`az{"), "@az[`az{");
    EXPECT_EQ(asciiLowercased("ÄÖÜ É"), "ÄÖÜ É");
    EXPECT_EQ(asciiLowercased(std::string_view("A\0B", 3)), std::string("a\0b", 3));
    EXPECT_EQ(asciiLowercased(""), "");
}

}  // namespace
}  // namespace orvane
