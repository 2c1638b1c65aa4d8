/*
 * Reads the architecture from uname and the system version from the os-release text. File access
 * is kept apart from parsing, so the parser works on any text, and each failure becomes an empty
 * string or 0.
 */
#include "platform/system/SystemInfo.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace orvane::system {

std::string machineArchitecture() {
    utsname name{};
    if (uname(&name) != 0) {
        return "";
    }
    return name.machine;
}

std::int64_t osMajorVersion() {
    // The first file that opens decides: if it has no usable version the result is 0, and the
    // second path is not tried.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            return osMajorVersionFromOsRelease(text.str());
        }
    }
    return 0;
}

std::int64_t osMajorVersionFromOsRelease(std::string_view osRelease) {
    constexpr std::string_view kKey = "VERSION_ID=";
    std::size_t start = 0;
    while (start <= osRelease.size()) {
        const std::size_t end = std::min(osRelease.find('\n', start), osRelease.size());
        std::string_view line = osRelease.substr(start, end - start);
        // After the last line this lies past the end of the text, which ends the loop.
        start = end + 1;
        if (!line.starts_with(kKey)) {
            continue;
        }
        line.remove_prefix(kKey.size());
        if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
            line.remove_prefix(1);
        }
        std::int64_t major = 0;
        // Parsing stops at the first character that is not a digit: "22.04" loses its quote and
        // gives 22, while a value starting with a letter gives 0.
        const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), major);
        return error == std::errc{} && major >= 0 ? major : 0;
    }
    return 0;
}

}  // namespace orvane::system
