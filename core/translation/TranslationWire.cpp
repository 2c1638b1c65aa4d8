/*
 * Builds the HTTP request for one translation and extracts the text from its reply. The wire
 * format picks the headers and body on the way out and the path to the text on the way back, so
 * both switches must agree on each format. Reply lookups return pointers into the parsed JSON,
 * with null for any unexpected shape, and the text is copied out before that JSON is destroyed.
 */
#include "core/translation/TranslationWire.h"

#include <nlohmann/json.hpp>

#include "core/translation/TranslationEndpoint.h"
#include "core/translation/TranslationError.h"
#include "platform/json/JsonParse.h"
#include "platform/text/Unicode.h"

namespace orvane {

namespace {

using WireFormat = TranslationConfig::WireFormat;
using Json = nlohmann::json;

constexpr int kMaxTokens = 256;
// Sent only in the OpenAI-compatible form, whereas the token limit goes into both.
constexpr double kTemperature = 0.1;
constexpr std::size_t kExcerptBytes = 200;

// The first 200 bytes when they are whole UTF-8, else nothing.
std::string excerpt(const std::string& body) {
    // The cut counts bytes, so a multi-byte character straddling the 200th byte makes the head
    // invalid and the result empty; httpError then says there was no readable text.
    std::string head = body.substr(0, kExcerptBytes);
    return isValidUtf8(head) ? head : std::string();
}

// An array whose elements are all objects and of which there is at least one: its first.
const Json* firstObject(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array() || found->empty()) {
        return nullptr;
    }
    // One element of another type rejects the whole array: [{"text":"a"}, 5] gives null although
    // its first element is usable.
    for (const Json& element : *found) {
        if (!element.is_object()) {
            return nullptr;
        }
    }
    return &found->front();
}

const Json* stringAt(const Json* object, const char* key) {
    // Accepting null lets a failed firstObject lookup pass straight through, so callers can nest
    // the two without a check between.
    if (object == nullptr) {
        return nullptr;
    }
    const auto found = object->find(key);
    return found != object->end() && found->is_string() ? &*found : nullptr;
}

const Json* replyText(const Json& reply, WireFormat format) {
    switch (format) {
        case WireFormat::anthropicMessages:
            // Reads content[0].text; later content blocks are not consulted.
            return stringAt(firstObject(reply, "content"), "text");
        case WireFormat::openAICompatible: {
            const Json* choice = firstObject(reply, "choices");
            if (choice == nullptr) {
                return nullptr;
            }
            const auto message = choice->find("message");
            if (message == choice->end() || !message->is_object()) {
                return nullptr;
            }
            // Reads choices[0].message.content. A JSON null there is not a string and so gives
            // null.
            return stringAt(&*message, "content");
        }
    }
    return nullptr;
}

}  // namespace

std::string translationSystemPrompt(std::string_view sourceLang, std::string_view targetLang) {
    std::string prompt =
        "You are a simultaneous meeting interpreter. Translate the incoming spoken transcript "
        "from ";
    prompt += sourceLang;
    prompt += " to natural, concise ";
    prompt += targetLang;
    prompt +=
        ". Fix obvious ASR homophone typos silently. Output ONLY the translation text with no "
        "explanation or quotes.";
    return prompt;
}

Result<http::HttpRequest> makeTranslationRequest(const TranslationConfig& config,
                                                 std::string_view text, std::string_view sourceLang,
                                                 std::string_view targetLang,
                                                 std::chrono::milliseconds timeout) {
    Result<TranslationEndpoint> endpoint = translationEndpoint(config.endpointURL);
    if (!endpoint) {
        return endpoint.error();
    }
    // The endpoint has to be parsed first, because the key rule depends on its host.
    if (!hasRequiredAPIKey(endpoint.value().parsed, config.apiKey)) {
        return translationerror::missingAPIKey();
    }
    const std::string apiKey = fieldInUse(config.apiKey);
    const std::string model = fieldInUse(config.model);

    const std::string prompt = translationSystemPrompt(sourceLang, targetLang);
    http::HttpRequest request;
    request.method = "POST";
    request.url = std::move(endpoint).value().url;
    request.timeout = timeout;
    request.maxResponseBytes = kMaxReplyBytes;
    request.headers.emplace_back("Content-Type", "application/json");
    Json body;
    switch (config.wireFormat) {
        case WireFormat::anthropicMessages:
            // Sent even when the key is blank, which the check above permits only for a loopback
            // host.
            request.headers.emplace_back("x-api-key", apiKey);
            request.headers.emplace_back("anthropic-version", "2023-06-01");
            // nlohmann turns a brace list of string-keyed pairs into an object; Json::array keeps
            // the message list an array, even with a single message.
            body = {{"model", model},
                    {"max_tokens", kMaxTokens},
                    {"system", prompt},
                    {"messages", Json::array({{{"role", "user"}, {"content", text}}})}};
            break;
        case WireFormat::openAICompatible:
            // A loopback server may have no key, and then the header is left out instead of
            // carrying an empty bearer token.
            if (!apiKey.empty()) {
                request.headers.emplace_back("Authorization", "Bearer " + apiKey);
            }
            body = {{"model", model},
                    {"temperature", kTemperature},
                    {"max_tokens", kMaxTokens},
                    {"messages", Json::array({{{"role", "system"}, {"content", prompt}},
                                              {{"role", "user"}, {"content", text}}})}};
            break;
    }
    Result<std::string> serialised = dumpJson(body);
    if (!serialised) {
        return serialised.error();
    }
    request.body = std::move(serialised).value();
    return request;
}

Result<std::string> readTranslationReply(const http::HttpResponse& response,
                                         TranslationConfig::WireFormat format) {
    // The status is judged before the body is parsed, so a 502 with an HTML page is reported as an
    // HTTP error and not as bad JSON.
    if (response.statusCode < 200 || response.statusCode > 299) {
        return translationerror::httpError(response.statusCode, excerpt(response.body));
    }
    Result<Json> parsed = parseJson(response.body);
    if (!parsed) {
        // The parser's own text quotes the server's bytes, which need not be UTF-8.
        return jsonerror::invalid("The translation service sent a reply that is not JSON.");
    }
    // Valid JSON such as [] or "hi" gets past the parser but has no keys to search.
    if (!parsed.value().is_object()) {
        return translationerror::emptyResponse();
    }
    const Json* text = replyText(parsed.value(), format);
    if (text == nullptr) {
        return translationerror::emptyResponse();
    }
    // Text that is present but blank succeeds with "", while a missing text is emptyResponse.
    return trimWhiteSpace(text->get<std::string>());
}

}  // namespace orvane
