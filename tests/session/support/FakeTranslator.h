#pragma once
// A Translator fake whose requests stay pending until the test answers them by index. Answers
// are posted to the main queue, as the real client delivers them; cancel() only marks the
// request, so a test can still deliver a reply that raced the cancellation.

#include <string>
#include <vector>

#include "Orvane/session/ports/Translator.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane::testing {

class FakeTranslator final : public Translator {
  public:
    struct Request final : TranslationRequest {
        std::string text, sourceLang, targetLang;
        TranslationConfig config;
        Completion completion;
        bool cancelled = false;
        bool answered = false;
        void cancel() override { cancelled = true; }
    };

    std::shared_ptr<TranslationRequest> translate(const std::string& text,
                                                  const std::string& sourceLang,
                                                  const std::string& targetLang,
                                                  const TranslationConfig& config,
                                                  Completion completion) override {
        auto request = std::make_shared<Request>();
        request->text = text;
        request->sourceLang = sourceLang;
        request->targetLang = targetLang;
        request->config = config;
        request->completion = std::move(completion);
        requests.push_back(request);
        return request;
    }

    void succeed(std::size_t index, std::string translation) {
        answer(index, Result<std::string>(std::move(translation)));
    }
    void fail(std::size_t index, Error error) {
        answer(index, Result<std::string>(std::move(error)));
    }

    Request& at(std::size_t index) { return *requests.at(index); }
    std::size_t count() const { return requests.size(); }

    std::vector<std::shared_ptr<Request>> requests;

  private:
    void answer(std::size_t index, Result<std::string> result) {
        auto request = requests.at(index);
        if (request->answered) {
            throw std::logic_error("request answered twice");
        }
        request->answered = true;
        dispatch::mainQueue()->async(
            [completion = std::move(request->completion), result = std::move(result)]() mutable {
                completion(std::move(result));
            });
    }
};

}  // namespace orvane::testing
