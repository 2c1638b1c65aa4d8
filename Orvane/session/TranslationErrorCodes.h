#pragma once
// The coarse codes that usage events carry for failed translations. Pure; any thread.

#include <string>

#include "platform/base/Error.h"

namespace orvane {

// The "code" of a "translation_error" event: "missing_key", "http_401", "http_429",
// "http_4xx", "http_5xx", "timeout" or, for everything else, "parse_err".
std::string classifyTranslationError(const Error& error);
// The "result" of a failed "api_test_result" event: "missing_key", "http_4xx", "http_5xx" or
// "network_err".
std::string translationTestErrorCode(const Error& error);

}  // namespace orvane
