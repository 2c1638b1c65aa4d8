#pragma once
// Errors of the audio layer (files, conversion, buffers), in domain "OrvaneAudio". Callable
// from any thread.

#include <string>

#include "platform/base/Error.h"

namespace orvane::audio {

inline constexpr const char* kAudioErrorDomain = "OrvaneAudio";

enum class AudioErrorCode : long {
    invalidFormat = 1,
    formatMismatch = 2,
    outOfMemory = 3,
    fileOpenFailed = 4,
    fileReadFailed = 5,
    fileWriteFailed = 6,
    fileTooLarge = 7,
    encoderUnavailable = 8,
    conversionFailed = 9,
};

inline Error audioError(AudioErrorCode code, std::string description) {
    return Error{kAudioErrorDomain, static_cast<long>(code), std::move(description)};
}

}  // namespace orvane::audio
