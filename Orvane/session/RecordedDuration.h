#pragma once
// The recorded-audio length as the bar and the menus show it. Pure; any thread.

#include <string>

namespace orvane {

// Whole seconds (truncated): "05:07" below an hour, "1:02:03" from an hour on.
std::string formatRecordedDuration(double seconds);

}  // namespace orvane
