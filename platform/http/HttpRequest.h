#pragma once
// The request and response records of the HTTP session. Plain values, safe to copy between
// threads.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::http {

// Header fields in the order they are sent or were received; names keep their spelling.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to ASCII case.
bool sameHeaderName(std::string_view a, std::string_view b);

// The first value of the field called `name`, by sameHeaderName.
std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
    std::string method = "GET";
    std::string url{};
    HttpHeaders headers{};
    std::string body{};
    // Total time allowed for the whole exchange, connecting included.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // A reply body longer than this fails the request with urlerror::kDataLengthExceedsMaximum;
    // the transfer stops there instead of holding a runaway reply in memory.
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

    static constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{1} << 20;
};

struct HttpResponse {
    long statusCode = 0;
    HttpHeaders headers{};
    std::string body{};
};

}  // namespace orvane::http
