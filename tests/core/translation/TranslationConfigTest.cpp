/*
 * Checks that a translation configuration survives being written as JSON text and parsed back, and
 * that parsing is strict. One test pins the exact text of the local default and round-trips two
 * configurations. The other gives the parser incomplete, mistyped and non-JSON text and expects an
 * error result, not a partly filled configuration.
 */
#include <gtest/gtest.h>

#include "core/translation/TranslationConfig.h"
#include "platform/json/JsonParse.h"

using namespace orvane;
using WireFormat = TranslationConfig::WireFormat;

TEST(TranslationConfig, writesItsFourKeysInOrderAndReadsThemBack) {
    const TranslationConfig& local = TranslationConfig::ollamaLocalDefault();
    EXPECT_EQ(local.toJsonText(),
              R"({"endpointURL":"http://127.0.0.1:11434/v1/chat/completions","apiKey":"ollama",)"
              R"("model":"qwen3:4b","wireFormat":"openAICompatible"})");

    // The spaces around the key must come back unchanged, so neither writing nor parsing may trim
    // it.
    const TranslationConfig anthropic{"https://api.example.com/v1/messages", " key ", "claude-x",
                                      WireFormat::anthropicMessages};
    for (const TranslationConfig& config : {local, anthropic}) {
        Result<TranslationConfig> decoded = TranslationConfig::fromJsonText(config.toJsonText());
        ASSERT_TRUE(decoded.ok()) << decoded.error().description;
        EXPECT_EQ(decoded.value(), config);
    }
    EXPECT_NE(local, anthropic);
    EXPECT_EQ(wireFormatFromRaw("anthropicMessages"), WireFormat::anthropicMessages);
}

TEST(TranslationConfig, refusesIncompleteMistypedOrUnknownValues) {
    // Each row has one fault: the four keys missing in turn, null and a number where strings
    // belong, a wire format wrong only in case, an empty one, and an array in place of the object.
    const char* cases[] = {
        R"({"apiKey":"k","model":"m","wireFormat":"openAICompatible"})",
        R"({"endpointURL":"u","model":"m","wireFormat":"openAICompatible"})",
        R"({"endpointURL":"u","apiKey":"k","wireFormat":"openAICompatible"})",
        R"({"endpointURL":"u","apiKey":"k","model":"m"})",
        R"({"endpointURL":"u","apiKey":null,"model":"m","wireFormat":"openAICompatible"})",
        R"({"endpointURL":"u","apiKey":"k","model":7,"wireFormat":"openAICompatible"})",
        R"({"endpointURL":"u","apiKey":"k","model":"m","wireFormat":"OpenAICompatible"})",
        R"({"endpointURL":"u","apiKey":"k","model":"m","wireFormat":""})",
        R"(["u","k","m","openAICompatible"])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TranslationConfig::fromJsonText(text).ok());
    }
    // Text that breaks off before its value fails as JSON, so the error carries the JSON domain.
    Result<TranslationConfig> notJson = TranslationConfig::fromJsonText("{\"endpointURL\":");
    ASSERT_FALSE(notJson.ok());
    EXPECT_EQ(notJson.error().domain, jsonerror::kDomain);
}
