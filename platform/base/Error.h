#pragma once
// One error type for every layer: a domain, a code and the text shown to the user.
// Safe to copy between threads.

#include <string>
#include <utility>

namespace orvane {

struct Error {
    std::string domain;
    long code = 0;
    std::string description;

    const std::string& localizedDescription() const { return description; }
    bool operator==(const Error&) const = default;
};

// Network failures of the HTTP layer: URL-loading error codes (-1001 a time-out, -999 a cancel)
// under this domain. Error classification keys on the domain and code, so both stay as they are.
namespace urlerror {
inline constexpr const char* kDomain = "NSURLErrorDomain";
inline constexpr long kCancelled = -999;
inline constexpr long kBadURL = -1000;
inline constexpr long kTimedOut = -1001;
inline constexpr long kUnsupportedURL = -1002;
inline constexpr long kCannotFindHost = -1003;
inline constexpr long kCannotConnectToHost = -1004;
inline constexpr long kNetworkConnectionLost = -1005;
inline constexpr long kBadServerResponse = -1011;
inline constexpr long kDataLengthExceedsMaximum = -1103;
inline constexpr long kSecureConnectionFailed = -1200;
inline constexpr long kUnknown = -1;

inline Error make(long code, std::string description) {
    return Error{kDomain, code, std::move(description)};
}
}  // namespace urlerror

}  // namespace orvane
