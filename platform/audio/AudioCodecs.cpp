/*
 * Keeps the result of one load in a function-local static, so a failed load is not retried.
 */
#include "platform/audio/AudioCodecs.h"

#include "platform/system/LinkedLibrary.h"

namespace orvane::audio::detail {

const AudioCodecs* audioCodecs() {
    static const AudioCodecs* const loaded = system::loadModuleTable<AudioCodecs>(
        kAudioCodecsModule, kAudioCodecsEntry, "the audio codecs");
    return loaded;
}

}  // namespace orvane::audio::detail
