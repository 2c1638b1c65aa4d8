// The entry point of orvane-audio-codecs.so: the FFmpeg reader and the M4A writer.
#include "platform/audio/AudioCodecs.h"
#include "platform/audio/AudioFileBackends.h"

extern "C" __attribute__((visibility("default"))) const orvane::audio::detail::AudioCodecs*
orvane_audio_codecs() {
    static const orvane::audio::detail::AudioCodecs codecs{&orvane::audio::detail::openFfmpegReader,
                                                           &orvane::audio::detail::openM4aWriter};
    return &codecs;
}
