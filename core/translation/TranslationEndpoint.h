#pragma once
// How the translation client reads the configured endpoint, key and model, shared by the client
// and by the check whether a configuration can be tried at all, so the two never disagree. Pure
// functions; any thread.

#include <string>
#include <string_view>

#include "core/translation/TranslationConfig.h"
#include "platform/base/Result.h"
#include "platform/http/Url.h"

namespace orvane {

struct TranslationEndpoint {
    std::string url;  // the text requests go to
    http::ParsedUrl parsed;
};

// A typed field (endpoint, API key, model) as it is used: trimmed of White_Space at both ends.
// A pasted value often carries a stray space or a final line break, which no key or model name
// has and which would split a header. The stored value stays as typed.
std::string fieldInUse(std::string_view typed);

// The stored endpoint trimmed of White_Space at both ends (a pasted URL often carries a stray
// space or line break), parsed. Fails with missingEndpoint when that is no URL.
Result<TranslationEndpoint> translationEndpoint(std::string_view endpointURL);

// A local model server needs no key: the host exactly "127.0.0.1" or "localhost", compared as
// written (no case folding, no other spelling of the address).
bool isLoopbackHost(std::string_view host);

// The key rule: a loopback host needs none, any other host (or none) a key that is not blank
// (judged on fieldInUse(apiKey)).
bool hasRequiredAPIKey(const http::ParsedUrl& endpoint, std::string_view apiKey);

}  // namespace orvane
