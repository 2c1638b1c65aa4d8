#pragma once
// The plain form nearly every configured URL has, read without libcurl, so that judging the
// program's own endpoints does not load the HTTP module. Anything else goes to libcurl's parser.
// Internal to platform/http. Pure functions, any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Url.h"

namespace orvane::http::detail {

// "http" or "https" (any case), "://", a host of letters, digits, '-', '.' and '_', an optional
// port of up to five digits, then nothing or a path, query or fragment of printable ASCII with no
// dot segment, percent escape or backslash. What libcurl's parser gives for the same text; null
// for any other text (which may still be a URL).
std::optional<ParsedUrl> parsePlainUrl(std::string_view text);

// The host exactly as written between "//" and the port or path (see ParsedUrl::host). `text`
// holds a scheme's colon.
std::string hostAsWritten(std::string_view text);

// A name in the reserved top-level domain "invalid" (RFC 6761 §6.4), which no resolver finds:
// "invalid" or a name ending in ".invalid", in any case, with or without a final dot.
bool isReservedInvalidHost(std::string_view host);

}  // namespace orvane::http::detail
