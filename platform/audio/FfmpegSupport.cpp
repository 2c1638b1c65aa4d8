/*
 * Adapts FFmpeg's logging, status codes and channel mixing for the audio reader and writer; the
 * functions share no state, though the log level they quieten is process-wide.
 */
#include "platform/audio/FfmpegSupport.h"

#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace orvane::audio::ffmpeg {

void quietLogging() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Only ever quieter: a caller that silenced FFmpeg altogether keeps it so.
        if (av_log_get_level() > AV_LOG_ERROR) {
            av_log_set_level(AV_LOG_ERROR);
        }
    });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        return "FFmpeg error " + std::to_string(code);
    }
    return text;
}

int setPlainMixMatrix(SwrContext* context, int inChannels, int outChannels) {
    if (inChannels == outChannels || (inChannels != 1 && outChannels != 1)) {
        return 0;
    }
    // One row of input weights per output channel, hence the stride: stereo to mono gives {0.5,
    // 0.5}, mono to stereo {1, 1}.
    std::vector<double> matrix(static_cast<std::size_t>(inChannels) * outChannels,
                               outChannels == 1 ? 1.0 / inChannels : 1.0);
    return swr_set_matrix(context, matrix.data(), inChannels);
}

}  // namespace orvane::audio::ffmpeg
