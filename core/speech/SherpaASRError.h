#pragma once
// The failures of the model-pack engine and of reading audio samples for it, as orvane::Error
// values in one domain. Any thread.

#include <string>

#include "platform/base/Error.h"

namespace orvane::sherpaasrerror {

inline constexpr const char* kDomain = "SherpaASRError";
inline constexpr long kModelsNotInstalled = 1;
inline constexpr long kAudioReadFailed = 2;
inline constexpr long kRecognizerInitFailed = 3;
inline constexpr long kVadInitFailed = 4;

inline Error modelsNotInstalled(const std::string& path) {
    return Error{kDomain, kModelsNotInstalled,
                 "Pack A models not found at " + path + ". Run scripts/download-pack-a-models.sh."};
}
inline Error audioReadFailed(const std::string& message) {
    return Error{kDomain, kAudioReadFailed, "Unable to read audio samples: " + message};
}
inline Error recognizerInitFailed() {
    return Error{kDomain, kRecognizerInitFailed,
                 "Failed to initialize SenseVoice-Small ONNX recognizer."};
}
inline Error vadInitFailed() {
    return Error{kDomain, kVadInitFailed, "Failed to initialize Silero VAD v5 detector."};
}

inline bool is(const Error& error, long code) {
    return error.domain == kDomain && error.code == code;
}

}  // namespace orvane::sherpaasrerror
