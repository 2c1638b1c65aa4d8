#pragma once
// The two request forms of the translation service and the reading of their replies. Pure
// functions; any thread.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/translation/TranslationConfig.h"
#include "platform/base/Result.h"
#include "platform/http/HttpRequest.h"

namespace orvane {

// Replies are a line of text in a small JSON envelope; anything near this is runaway.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{4} << 20;

std::string translationSystemPrompt(std::string_view sourceLang, std::string_view targetLang);

// Checks the endpoint (trimmed) and the key rule, then builds the POST for `text` (already
// trimmed), accepting a reply of up to kMaxReplyBytes. Fails with missingEndpoint when the
// endpoint is no URL, with missingAPIKey when the key is blank and the host is not literally
// "127.0.0.1" or "localhost", and with the serialiser's error when the body cannot be written.
Result<http::HttpRequest> makeTranslationRequest(const TranslationConfig& config,
                                                 std::string_view text, std::string_view sourceLang,
                                                 std::string_view targetLang,
                                                 std::chrono::milliseconds timeout);

// The trimmed reply text, httpError for a status outside 200-299, a JSON error (with a plain
// text of ours) for a body that is not JSON, or emptyResponse when the reply lacks the text.
Result<std::string> readTranslationReply(const http::HttpResponse& response,
                                         TranslationConfig::WireFormat format);

}  // namespace orvane
