/*
 * Turns a libcurl result code into an Error with one of the module's URL error codes and a
 * readable text. A fixed table picks the code and the base sentence, and curl's own detail is then
 * added in parentheses, except for a cancellation.
 */
#include "platform/http/curl/CurlErrors.h"

#include <string>

#include "platform/http/HttpModule.h"

namespace orvane::http::detail {

namespace {

struct Mapped {
    long code;
    const char* text;
};

// Several curl codes share one result, so callers can test for a kind of failure without knowing
// which step of the transfer raised it.
Mapped map(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return {urlerror::kTimedOut, "The request timed out."};
        case CURLE_ABORTED_BY_CALLBACK:
            return {urlerror::kCancelled, "cancelled"};
        case CURLE_COULDNT_CONNECT:
            return {urlerror::kCannotConnectToHost, "Could not connect to the server."};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {urlerror::kCannotFindHost, kCannotFindHostText};
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return {urlerror::kUnsupportedURL, "unsupported URL"};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return {urlerror::kSecureConnectionFailed,
                    "An SSL error has occurred and a secure connection to the server cannot be "
                    "made."};
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return {urlerror::kNetworkConnectionLost, "The network connection was lost."};
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            return {urlerror::kBadServerResponse, "The server returned a bad response."};
        // CURLE_OK has no case and lands here as well, so the result is an error for every input;
        // call this for failed transfers only.
        default:
            return {urlerror::kUnknown, "The request failed."};
    }
}

}  // namespace

Error errorFromCurl(CURLcode code, std::string_view detail) {
    const Mapped mapped = map(code);
    std::string text = mapped.text;
    // With the detail "Connection refused", CURLE_COULDNT_CONNECT reads "Could not connect to the
    // server. (Connection refused)". A cancellation keeps the bare text "cancelled" whatever the
    // buffer holds.
    if (!detail.empty() && code != CURLE_ABORTED_BY_CALLBACK) {
        text += " (";
        text += detail;
        text += ")";
    }
    return urlerror::make(mapped.code, std::move(text));
}

}  // namespace orvane::http::detail
