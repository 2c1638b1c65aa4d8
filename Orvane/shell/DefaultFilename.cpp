#include "Orvane/shell/DefaultFilename.h"

#include <ctime>

namespace orvane::shell {

std::string defaultFilename(const std::string& prefix, const std::string& extension,
                            std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // localtime_r need not read the zone; a zone read earlier in the process would stay.
    static const bool zoneRead = (::tzset(), true);
    (void)zoneRead;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M", &local);
    return prefix + "-" + stamp + "." + extension;
}

}  // namespace orvane::shell
