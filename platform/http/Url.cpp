#include "platform/http/Url.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

#include "platform/base/CHandle.h"

namespace orvane::http {

namespace {

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return std::nullopt;
    }
    CHandle<char, curl_free> owned(raw);
    return std::string(raw);
}

// The parser normalises hosts (decodes escapes, rewrites "127.1" as "127.0.0.1"), so the host
// is read from the text itself; callers compare it literally.
std::string hostAsWritten(std::string_view text) {
    const auto colon = text.find(':');
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return {};
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return std::string(
            authority.substr(0, close == std::string_view::npos ? close : close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

}  // namespace

Result<ParsedUrl> parseUrl(std::string_view text) {
    CHandle<CURLU, curl_url_cleanup> url(curl_url());
    if (!url) {
        return urlerror::make(urlerror::kUnknown, "Out of memory while parsing a URL.");
    }
    const std::string copy(text);  // the parser needs a terminated string
    if (copy.size() != text.size() || copy.find('\0') != std::string::npos ||
        curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK) {
        return urlerror::make(urlerror::kBadURL, "unsupported URL");
    }
    ParsedUrl parsed;
    parsed.scheme = part(url.get(), CURLUPART_SCHEME).value_or("");
    parsed.host = hostAsWritten(copy);
    if (auto port = part(url.get(), CURLUPART_PORT)) {
        int value = 0;
        if (std::from_chars(port->data(), port->data() + port->size(), value).ec == std::errc()) {
            parsed.port = value;
        }
    }
    parsed.path = part(url.get(), CURLUPART_PATH).value_or("/");
    return parsed;
}

}  // namespace orvane::http
