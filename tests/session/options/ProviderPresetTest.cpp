#include "Orvane/session/options/ProviderPreset.h"

#include <gtest/gtest.h>

#include "core/telemetry/TelemetryEvent.h"
#include "platform/http/Url.h"

namespace orvane {
namespace {

TEST(ProviderPreset, rowsInChipOrderEachSlugEqualToItsId) {
    using WireFormat = TranslationConfig::WireFormat;
    const auto& rows = ProviderPreset::all();
    const char* ids[] = {"deepseek", "openai", "openrouter", "anthropic", "ollama"};
    const char* names[] = {"DeepSeek", "OpenAI", "OpenRouter", "Claude", "Local Ollama"};
    const char* models[] = {"deepseek-chat", "gpt-4o-mini", "google/gemini-2.5-flash",
                            "claude-3-5-haiku-latest", "qwen3:4b"};
    ASSERT_EQ(rows.size(), std::size(ids));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]);
        EXPECT_EQ(rows[i].name, names[i]);
        EXPECT_EQ(rows[i].model, models[i]);
        EXPECT_EQ(providerPresetSlug(rows[i].endpointURL), rows[i].id);
        EXPECT_EQ(rows[i].wireFormat,
                  i == 3 ? WireFormat::anthropicMessages : WireFormat::openAICompatible);
        auto url = http::parseUrl(rows[i].endpointURL);
        ASSERT_TRUE(url.ok()) << rows[i].endpointURL;
        EXPECT_EQ(url.value().scheme, i == 4 ? "http" : "https");
    }
    auto local = http::parseUrl(rows[4].endpointURL).value();
    EXPECT_EQ(local.host, "127.0.0.1");
    EXPECT_EQ(local.port, 11434);
    EXPECT_EQ(local.path, "/v1/chat/completions");
    // The translation client's built-in local configuration is the same server.
    const auto& ollama = TranslationConfig::ollamaLocalDefault();
    EXPECT_EQ(ollama.endpointURL, rows[4].endpointURL);
    EXPECT_EQ(ollama.model, rows[4].model);
    EXPECT_EQ(ollama.wireFormat, rows[4].wireFormat);
}

}  // namespace
}  // namespace orvane
