/*
 * Holds the table of translation presets, built on the first call to all() and handed out by
 * reference from then on.
 */
#include "Orvane/session/options/ProviderPreset.h"

namespace orvane {

const std::array<ProviderPreset, 5>& ProviderPreset::all() {
    using WireFormat = TranslationConfig::WireFormat;
    // Initialisation runs once even if several threads make the first call together. The braces
    // fill the fields by position (id, name, endpointURL, model, wireFormat), so two swapped
    // strings would still compile.
    static const std::array<ProviderPreset, 5> rows{{
        {"deepseek", "DeepSeek", "https://api.deepseek.com/v1/chat/completions", "deepseek-chat",
         WireFormat::openAICompatible},
        {"openai", "OpenAI", "https://api.openai.com/v1/chat/completions", "gpt-4o-mini",
         WireFormat::openAICompatible},
        {"openrouter", "OpenRouter", "https://openrouter.ai/api/v1/chat/completions",
         "google/gemini-2.5-flash", WireFormat::openAICompatible},
        {"anthropic", "Claude", "https://api.anthropic.com/v1/messages", "claude-3-5-haiku-latest",
         WireFormat::anthropicMessages},
        {"ollama", "Local Ollama", "http://127.0.0.1:11434/v1/chat/completions", "qwen3:4b",
         WireFormat::openAICompatible},
    }};
    return rows;
}

}  // namespace orvane
