#pragma once
// Small helpers shared by the FFmpeg-backed audio code: owners for FFmpeg handles and error
// texts. Internal to platform/audio. Callable from any thread.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace orvane::audio::ffmpeg {

struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct InputContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;

// Keeps FFmpeg's console chatter (encoder statistics, demuxer notes) off standard error; errors
// still come back as values. Never raises a level set lower. Idempotent.
void quietLogging();

// FFmpeg's text for a negative error code.
std::string errorText(int code);

// Mono from several channels as their plain mean (the library's default weights them by 0.707
// and can clip), several channels from mono as copies of it; other channel changes keep the
// library's own matrix. Call before swr_init; returns the library's status.
int setPlainMixMatrix(SwrContext* context, int inChannels, int outChannels);

}  // namespace orvane::audio::ffmpeg
