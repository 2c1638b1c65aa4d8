#pragma once
// URL parsing as libcurl's URL parser does it (the plain form of nearly every configured URL is
// read without loading libcurl, see PlainUrl.h). Pure function, safe to call from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane::http {

struct ParsedUrl {
    std::string scheme;  // lower case, as the parser normalises it
    // The host exactly as written between "//" and the port or path: letter case, percent
    // escapes and numeric forms such as "127.1" are left alone, IPv6 keeps its brackets.
    // Empty when the text has no "//" authority.
    std::string host;
    std::optional<int> port;  // only when written
    std::string path;         // "/" when none is written
};

// Fails with urlerror::kBadURL when the text is not an absolute URL with a scheme.
Result<ParsedUrl> parseUrl(std::string_view text);

}  // namespace orvane::http
