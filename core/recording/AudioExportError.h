#pragma once
// The recorder's own export failures, as orvane::Error values in domain "AudioExportError".
// Any thread.

#include <string>

#include "platform/base/Error.h"

namespace orvane {

struct AudioExportError {
    static constexpr const char* kDomain = "AudioExportError";
    enum Code : long { exportSessionFailedCode = 1, noRecordedAudioCode = 2 };

    // "Audio export failed: " followed by the message.
    static Error exportSessionFailed(const std::string& message) {
        return Error{kDomain, exportSessionFailedCode, "Audio export failed: " + message};
    }
    static Error noRecordedAudio() {
        return Error{kDomain, noRecordedAudioCode, "No meeting audio has been recorded yet."};
    }
};

}  // namespace orvane
