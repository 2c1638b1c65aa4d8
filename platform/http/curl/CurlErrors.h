#pragma once
// Maps libcurl's transfer results onto the URL error codes callers test for. Internal to the
// HTTP module; pure function.

#include <curl/curl.h>

#include <string_view>

#include "platform/base/Error.h"

namespace orvane::http::detail {

// `detail` is curl's error buffer for the transfer (may be empty); it is appended to the text.
Error errorFromCurl(CURLcode code, std::string_view detail);

}  // namespace orvane::http::detail
