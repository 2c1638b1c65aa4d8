/*
 * Passes each translation to the shared client and wraps the task it returns, so that a caller can
 * cancel through the port's own type without knowing the client's.
 */
#pragma once
// ClientTranslator: the session's Translator backed by the real TranslationClient, delivering
// every completion on the main queue. Main queue only, like the port.

#include <memory>

#include "Orvane/session/ports/Translator.h"
#include "core/translation/TranslationClient.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane {

class ClientTranslator final : public Translator {
  public:
    explicit ClientTranslator(std::shared_ptr<TranslationClient> client)
        : client_(std::move(client)) {}

    std::shared_ptr<TranslationRequest> translate(const std::string& text,
                                                  const std::string& sourceLang,
                                                  const std::string& targetLang,
                                                  const TranslationConfig& config,
                                                  Completion completion) override {
        // The queue argument is what brings the completion to the main queue; nothing here hops
        // again. The wrapper does not test the task for null, so cancel() relies on the client
        // returning one.
        return std::make_shared<Request>(client_->translate(
            text, sourceLang, targetLang, config, dispatch::mainQueue(), std::move(completion)));
    }

  private:
    struct Request final : TranslationRequest {
        // Inside the initializer's parentheses the name means the parameter, which hides the
        // member.
        explicit Request(std::shared_ptr<TranslationTask> task) : task(std::move(task)) {}
        void cancel() override { task->cancel(); }
        // Keeps the task within reach of cancel() for as long as the caller holds the request.
        std::shared_ptr<TranslationTask> task;
    };

    std::shared_ptr<TranslationClient> client_;
};

}  // namespace orvane
