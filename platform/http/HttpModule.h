#pragma once
// libcurl, with the TLS, Kerberos, LDAP and SSH libraries it brings, maps megabytes that a run
// which never speaks HTTP does not use. The transfer engine and libcurl's URL parser live in a
// module of their own, loaded on the first request that needs them. The session's front (request
// checks, task handles, completions) stays in the platform library. Internal to platform/http.
//
// The module links its own copy of the platform library's code, so nothing it is handed may rely
// on a process-wide object of the program's copy: every transfer carries its own completion.

#include <memory>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/dispatch/CancellableCompletion.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/Url.h"

namespace orvane::http::detail {

// One request on its way: what to send and the completion to deliver exactly once.
struct Transfer {
    HttpRequest request;
    std::shared_ptr<dispatch::CancellableCompletion<HttpResponse>> completion;
};

// Drives every transfer of one session on a worker thread of its own.
class HttpEngine {
  public:
    virtual ~HttpEngine() = default;
    // Starts a request the front has checked; one that cannot be made fails through its
    // completion. Any thread.
    virtual void start(std::shared_ptr<Transfer> transfer) = 0;
    // Makes the worker look at cancellations now. Any thread.
    virtual void wake() = 0;
    // Cancels what is in flight and ends the worker.
    virtual void stop() = 0;
};

// The module's entry points.
struct HttpModule {
    Result<ParsedUrl> (*parseUrl)(std::string_view text);
    std::shared_ptr<HttpEngine> (*createEngine)();
};

// Found where a linked library would be (system::openLinkedLibrary): the build tree's module
// folder, or lib/orvane once installed.
inline constexpr const char* kHttpModule = "orvane-http.so";
inline constexpr const char* kHttpModuleEntry = "orvane_http";

// The module, loaded once and never unloaded (OpenSSL cannot be unloaded safely); null when it
// cannot be loaded (the reason went to standard error).
const HttpModule* httpModule();

// What each request or URL that needs the missing module fails with.
Error httpModuleMissing();

// The text of urlerror::kCannotFindHost, as a failed name lookup reports it.
inline constexpr const char* kCannotFindHostText =
    "A server with the specified hostname could not be found.";

}  // namespace orvane::http::detail
