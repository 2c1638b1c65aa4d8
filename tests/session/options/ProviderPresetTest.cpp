/*
 * Pins the provider presets row by row, then checks them against two other places that must agree
 * with them: the slug that telemetry derives from an endpoint, and the translation client's local
 * default. A changed endpoint, model or row order therefore has to be carried through here as
 * well.
 */
#include "Orvane/session/options/ProviderPreset.h"

#include <gtest/gtest.h>

#include "core/telemetry/TelemetryEvent.h"

namespace orvane {
namespace {

TEST(ProviderPreset, rowsInChipOrderWithTheirWholeEndpointAndModel) {
    // Checks every field: a test of the scheme and slug alone let a wrong path or host through.
    using WireFormat = TranslationConfig::WireFormat;
    struct Row {
        const char* id;
        const char* name;
        const char* endpointURL;
        const char* model;
        WireFormat wireFormat;
    };
    const Row expected[] = {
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
    };
    const auto& rows = ProviderPreset::all();
    // A missing or extra row ends the test here, before the loop reads beyond either table.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Names the preset in a failure message, since the checks below are the same for each row.
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].endpointURL, expected[i].endpointURL);
        EXPECT_EQ(rows[i].model, expected[i].model);
        EXPECT_EQ(rows[i].wireFormat, expected[i].wireFormat);
        // The slug is worked out from the URL alone, so the DeepSeek endpoint must give back
        // "deepseek". A new preset needs a URL that providerPresetSlug maps to its id.
        EXPECT_EQ(providerPresetSlug(rows[i].endpointURL), rows[i].id);
    }
    // The translation client's built-in local configuration is the same server.
    const auto& ollama = TranslationConfig::ollamaLocalDefault();
    // Index 4 is the ollama row in the order above, so moving that row means changing the index
    // here.
    EXPECT_EQ(ollama.endpointURL, rows[4].endpointURL);
    EXPECT_EQ(ollama.model, rows[4].model);
    EXPECT_EQ(ollama.wireFormat, rows[4].wireFormat);
}

}  // namespace
}  // namespace orvane
