#pragma once
// The file name a save dialog proposes for an export. Any thread.

#include <chrono>
#include <string>

namespace orvane::shell {

// `prefix` + "-" + the local date and time as yyyy-MM-dd-HHmm + "." + `extension`, for example
// "Orvane-Transcript-2026-03-05-0907.md".
std::string defaultFilename(
    const std::string& prefix, const std::string& extension,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace orvane::shell
