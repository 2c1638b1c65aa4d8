#include "platform/audio/FfmpegSupport.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace orvane::audio::ffmpeg {

void quietLogging() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        return "FFmpeg error " + std::to_string(code);
    }
    return text;
}

}  // namespace orvane::audio::ffmpeg
