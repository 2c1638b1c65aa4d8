#pragma once
// Whether a translation configuration can be tried at all. Pure; any thread.

#include "core/translation/TranslationConfig.h"

namespace orvane {

// The trimmed endpoint must parse as a URL with a host; a host of exactly "127.0.0.1" or
// "localhost" needs no key, any other host needs a key that is not blank.
bool isUsableTranslationConfig(const TranslationConfig& config);

}  // namespace orvane
