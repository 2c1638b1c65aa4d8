#pragma once
// Whether this process has a library mapped whose path holds `name` ("libcurl"), as the tests
// that guard loading on first use ask. Test threads only.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace orvane::testing {

inline bool libraryMapped(std::string_view name) {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), {}};
    return text.find(name) != std::string::npos;
}

}  // namespace orvane::testing
