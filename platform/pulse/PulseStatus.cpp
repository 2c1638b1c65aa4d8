/*
 * Turns the capture's numeric status codes into phrases for the user and singles out those that
 * mean the server is gone.
 */
#include "platform/pulse/PulseStatus.h"

#include <pulse/def.h>
#include <pulse/error.h>

#include "platform/pulse/PulseAudioTap.h"
#include "platform/text/Ascii.h"

namespace orvane::pulse {

// A time-out does not count, since a slow server may still be there.
bool isServerGone(long code) {
    return code == PA_ERR_CONNECTIONREFUSED || code == PA_ERR_CONNECTIONTERMINATED;
}

std::string statusCause(long code) {
    switch (code) {
        case kNoDefaultOutput:
            return "there is no default output device";
        case PA_ERR_CONNECTIONREFUSED:
            return "the sound server is not running";
        case PA_ERR_CONNECTIONTERMINATED:
            return "the sound server stopped";
        case PA_ERR_TIMEOUT:
            return "the sound server did not answer in time";
        default:
            break;
    }
    // The range is checked before narrowing to int; 0, negative and too large codes become "an
    // unknown error".
    const char* text =
        code > 0 && code < PA_ERR_MAX ? pa_strerror(static_cast<int>(code)) : nullptr;
    // The server's texts are capitalised ("Invalid argument"); they follow a colon here.
    return text ? asciiLowercased(text) : "an unknown error";
}

}  // namespace orvane::pulse
