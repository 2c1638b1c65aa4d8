#pragma once
// Translator: what the session needs of the translation service. Main queue only. The
// completion runs exactly once, later, on the main queue, never inside translate().
// ClientTranslator adapts the real TranslationClient; tests inject a scripted fake.

#include <functional>
#include <memory>
#include <string>

#include "core/translation/TranslationConfig.h"
#include "platform/base/Result.h"

namespace orvane {

// One request in flight. cancel() aborts its network transfer; the completion still runs once.
class TranslationRequest {
  public:
    virtual ~TranslationRequest() = default;
    virtual void cancel() = 0;
};

class Translator {
  public:
    using Completion = std::function<void(Result<std::string>)>;
    virtual ~Translator() = default;

    // Translates `text` from the language named `sourceLang` to `targetLang` ("English",
    // "Simplified Chinese") with `config`. The caller owns the returned handle.
    virtual std::shared_ptr<TranslationRequest> translate(const std::string& text,
                                                          const std::string& sourceLang,
                                                          const std::string& targetLang,
                                                          const TranslationConfig& config,
                                                          Completion completion) = 0;
};

}  // namespace orvane
