/*
 * Splits a URL into scheme, host, port and path with libcurl's parser, which also decides whether
 * the text is a URL at all; the host alone is taken from the text.
 */
#include "platform/http/curl/CurlUrl.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

#include "platform/base/CHandle.h"
#include "platform/http/PlainUrl.h"

namespace orvane::http::detail {

namespace {

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return std::nullopt;
    }
    // curl allocates the part, so it must go back through curl_free; the returned string is a copy
    // made before that.
    CHandle<char, curl_free> owned(raw);
    return std::string(raw);
}

}  // namespace

Result<ParsedUrl> parseUrlWithCurl(std::string_view text) {
    CHandle<CURLU, curl_url_cleanup> url(curl_url());
    if (!url) {
        return urlerror::make(urlerror::kUnknown, "Out of memory while parsing a URL.");
    }
    const std::string copy(text);  // the parser needs a terminated string
    // An embedded NUL would end the C string early, and only the text before it would be checked.
    // The flag admits schemes that libcurl itself cannot transfer.
    if (copy.size() != text.size() || copy.find('\0') != std::string::npos ||
        curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK) {
        return urlerror::make(urlerror::kBadURL, "unsupported URL");
    }
    ParsedUrl parsed;
    parsed.scheme = part(url.get(), CURLUPART_SCHEME).value_or("");
    // The parser normalises hosts (decodes escapes, rewrites "127.1" as "127.0.0.1"), so the
    // host is read from the text itself; callers compare it literally.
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

}  // namespace orvane::http::detail
