#include "core/translation/TranslationClient.h"

#include <mutex>

#include "core/translation/TranslationWire.h"
#include "platform/dispatch/CancellableCompletion.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/text/Unicode.h"

namespace orvane {

struct TranslationTask::State {
    std::shared_ptr<dispatch::CancellableCompletion<std::string>> completion;
    std::mutex mutex;
    std::shared_ptr<http::HttpTask> request;  // guarded by mutex
};

void TranslationTask::cancel() {
    state_->completion->cancel();
    std::shared_ptr<http::HttpTask> request;
    {
        std::lock_guard lock(state_->mutex);
        request = state_->request;
    }
    if (request) {
        request->cancel();
    }
}

namespace {

// The session shows the description as its status line; "bad server response" says little
// about a service that answered with something other than HTTP.
Error plainTransferError(Error error) {
    if (error.domain == urlerror::kDomain && error.code == urlerror::kBadServerResponse) {
        error.description = "The translation service did not answer with HTTP.";
    }
    return error;
}

}  // namespace

TranslationClient::TranslationClient(std::shared_ptr<http::HttpSession> session)
    : session_(std::move(session)) {}

std::shared_ptr<TranslationTask> TranslationClient::translate(
    std::string text, std::string sourceLang, std::string targetLang, TranslationConfig config,
    std::shared_ptr<dispatch::Queue> completionQueue, Completion completion) {
    auto state = std::make_shared<TranslationTask::State>();
    state->completion = dispatch::CancellableCompletion<std::string>::create(
        std::move(completionQueue), std::move(completion), http::cancelledError());
    auto task = std::make_shared<TranslationTask>(state);

    const std::string trimmed = trimWhiteSpace(text);
    if (trimmed.empty()) {
        // Nothing to translate; the configuration is not even looked at.
        state->completion->deliver(std::string());
        return task;
    }
    Result<http::HttpRequest> request =
        makeTranslationRequest(config, trimmed, sourceLang, targetLang, timeout_);
    if (!request) {
        state->completion->deliver(request.error());
        return task;
    }

    // Replies are read off the caller's queue; only the result is posted back to it.
    const auto format = config.wireFormat;
    auto sent = session_->send(
        std::move(request).value(), dispatch::globalQueue(dispatch::Priority::userInitiated),
        [state, format](Result<http::HttpResponse> response) {
            if (!response) {
                state->completion->deliver(plainTransferError(response.error()));
            } else {
                state->completion->deliver(readTranslationReply(response.value(), format));
            }
        });
    std::lock_guard lock(state->mutex);
    state->request = std::move(sent);
    return task;
}

}  // namespace orvane
