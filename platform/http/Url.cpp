/*
 * Tries the cheapest answer first: text without a colon fails, a plain URL is read in place, and
 * only what remains loads the module, whose absence is then the error.
 */
#include "platform/http/Url.h"

#include "platform/http/HttpModule.h"
#include "platform/http/PlainUrl.h"

namespace orvane::http {

Result<ParsedUrl> parseUrl(std::string_view text) {
    // No absolute URL lacks its scheme's colon.
    if (text.find(':') == std::string_view::npos) {
        return urlerror::make(urlerror::kBadURL, "unsupported URL");
    }
    if (std::optional<ParsedUrl> plain = detail::parsePlainUrl(text)) {
        return std::move(*plain);
    }
    const detail::HttpModule* module = detail::httpModule();
    if (!module) {
        return detail::httpModuleMissing();
    }
    return module->parseUrl(text);
}

}  // namespace orvane::http
