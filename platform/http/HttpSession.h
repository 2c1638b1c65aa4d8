#pragma once
// An asynchronous HTTP client over libcurl, loaded with the first request that needs the network:
// one worker thread drives every transfer of a session.
// send() and HttpTask::cancel() may be called from any thread; completions run on the queue the
// caller names.

#include <functional>
#include <memory>

#include "platform/base/Result.h"
#include "platform/dispatch/Queue.h"
#include "platform/http/HttpRequest.h"

namespace orvane::http {

// What a cancelled request completes with: urlerror::kCancelled.
Error cancelledError();

// A request in flight. Dropping the handle does not cancel the request.
class HttpTask {
  public:
    struct State;
    explicit HttpTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Aborts the transfer at once; the completion then reports urlerror::kCancelled. Has no
    // effect once the completion has run. Safe to call repeatedly, from any thread.
    void cancel();

  private:
    std::shared_ptr<State> state_;
};

// Only http and https are spoken, redirects are returned rather than followed, TLS peers are
// verified, and no "Expect: 100-continue" round trip is made. GET, HEAD and any method other
// than POST, PUT and PATCH go out without a body when theirs is empty (no Content-Length, no
// Content-Type); a reply that is not HTTP fails with urlerror::kBadServerResponse. A header value
// holding CR, LF or NUL fails the request before anything is sent; an empty value is sent as an
// empty field.
class HttpSession {
  public:
    using Completion = std::function<void(Result<HttpResponse>)>;

    // The process-wide session; it lives until the process exits.
    static std::shared_ptr<HttpSession> shared();
    // A session of its own (tests); the caller owns it. Destroying it cancels what is in flight.
    static std::shared_ptr<HttpSession> create();
    ~HttpSession();

    // Starts `request`. `completion` runs exactly once on `completionQueue`, never inside send(),
    // with the response (any status code) or the transfer's error (URL error domain and codes).
    std::shared_ptr<HttpTask> send(HttpRequest request,
                                   std::shared_ptr<dispatch::Queue> completionQueue,
                                   Completion completion);

    struct Engine;

  private:
    HttpSession();
    std::shared_ptr<Engine> engine_;
};

}  // namespace orvane::http
