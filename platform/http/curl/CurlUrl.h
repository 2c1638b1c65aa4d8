#pragma once
// URL parsing on libcurl's URL parser, for the texts the plain reading (PlainUrl.h) leaves.
// Internal to the HTTP module. Pure function, any thread.

#include <string_view>

#include "platform/http/Url.h"

namespace orvane::http::detail {

// As parseUrl (Url.h).
Result<ParsedUrl> parseUrlWithCurl(std::string_view text);

}  // namespace orvane::http::detail
