#pragma once
// TranslationClient: translates one recognised line by one request to the configured chat
// service. translate() may be called from any thread, several calls at once; it keeps nothing
// between requests (no cache, no queue, no retry).

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/translation/TranslationConfig.h"
#include "platform/base/Result.h"
#include "platform/dispatch/Queue.h"
#include "platform/http/HttpSession.h"

namespace orvane {

// One translation in flight. Dropping the handle does not cancel it.
class TranslationTask {
  public:
    // Aborts the request; the completion then reports urlerror::kCancelled, even when the reply
    // had already arrived. No effect once the completion has run. Any thread.
    void cancel();

    struct State;
    explicit TranslationTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

class TranslationClient {
  public:
    using Completion = std::function<void(Result<std::string>)>;
    static constexpr std::chrono::seconds kRequestTimeout{12};

    // Every request goes through `session`; the program passes http::HttpSession::shared().
    explicit TranslationClient(std::shared_ptr<http::HttpSession> session);

    // Translates `text` from the language named `sourceLang` into `targetLang` (names as they go
    // into the prompt, such as "English"). `completion` runs exactly once on `completionQueue`,
    // never inside translate(), with the trimmed translation or the failure: a TranslationError,
    // the HTTP session's URL error (time-out, cancellation, no connection) or a JSON error.
    // Blank text completes with "" and sends nothing. The caller owns the returned handle.
    std::shared_ptr<TranslationTask> translate(std::string text, std::string sourceLang,
                                               std::string targetLang, TranslationConfig config,
                                               std::shared_ptr<dispatch::Queue> completionQueue,
                                               Completion completion);

    // Shortens the 12-second request time-out so tests of a silent server finish quickly.
    void setRequestTimeoutForTesting(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  private:
    std::shared_ptr<http::HttpSession> session_;
    std::chrono::milliseconds timeout_ = kRequestTimeout;
};

}  // namespace orvane
