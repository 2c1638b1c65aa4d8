#pragma once
// Why a recording stopped before it was told to (a full disk, a folder gone): the audio from
// `atSeconds` of the recording until recording began again is missing. A plain value; any thread.

#include <cstdint>
#include <string>

namespace orvane {

struct RecordingFailure {
    // What failed, without a final full stop, e.g. "Could not write the recording in /tmp: No
    // space left on device".
    std::string reason;
    double atSeconds = 0;      // recorded audio kept before the failure
    std::uint64_t number = 0;  // counts the recorder's failures, so a new one tells from the last

    bool operator==(const RecordingFailure&) const = default;
};

}  // namespace orvane
