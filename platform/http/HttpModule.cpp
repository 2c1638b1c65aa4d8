/*
 * The table is looked up on the first call and the answer is kept for the whole process, so a
 * failed load stays null and is not tried again.
 */
#include "platform/http/HttpModule.h"

#include <string>

#include "platform/system/LinkedLibrary.h"

namespace orvane::http::detail {

const HttpModule* httpModule() {
    static const HttpModule* const loaded = system::loadModuleTable<HttpModule>(
        kHttpModule, kHttpModuleEntry, "the HTTP client's parts");
    return loaded;
}

Error httpModuleMissing() {
    return urlerror::make(urlerror::kUnknown, "The HTTP client (" + std::string(kHttpModule) +
                                                  ") is missing: it could not be loaded.");
}

}  // namespace orvane::http::detail
