/*
 * Checks that the OS major version is the leading whole number of VERSION_ID, whether quoted or
 * bare, and 0 when that is missing, empty or negative.
 */
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

namespace orvane::system {
namespace {

TEST(SystemInfo, osMajorVersionReadsVersionIdInAnyQuoting) {
    // The key must match in full, so neither BUILD_ID nor XVERSION_ID supplies a number.
    const std::pair<const char*, std::int64_t> rows[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", 12},
        {"VERSION_ID=22.04", 22},
        {"ID=arch\nVERSION_ID='39'", 39},
        {"ID=arch\nBUILD_ID=rolling\n", 0},
        {"VERSION_ID=\"\"", 0},
        {"VERSION_ID=\"-3\"", 0},
        {"XVERSION_ID=7\n", 0},
        {"", 0},
    };
    for (const auto& [text, major] : rows) {
        EXPECT_EQ(osMajorVersionFromOsRelease(text), major) << text;
    }
    EXPECT_FALSE(machineArchitecture().empty());
}

}  // namespace
}  // namespace orvane::system
