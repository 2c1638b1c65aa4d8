#pragma once
// Facts about the machine and operating system that usage reports carry. Any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::system {

// The machine architecture as the kernel names it ("x86_64", "aarch64"); "" when unknown.
std::string machineArchitecture();
// The major version of the operating system (VERSION_ID of /etc/os-release, "12" gives 12);
// 0 when unknown.
std::int64_t osMajorVersion();
// The same, from the text of an os-release file.
std::int64_t osMajorVersionFromOsRelease(std::string_view osRelease);

}  // namespace orvane::system
