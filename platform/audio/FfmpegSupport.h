#pragma once
// Small helpers shared by the FFmpeg-backed audio code: owners for FFmpeg handles and error
// texts. Internal to platform/audio. Callable from any thread.

#include <memory>
#include <string>

#include "platform/base/CHandle.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace orvane::audio::ffmpeg {

using SwrPtr = CHandleFreedAt<SwrContext, swr_free>;
using CodecContextPtr = CHandleFreedAt<AVCodecContext, avcodec_free_context>;
using FramePtr = CHandleFreedAt<AVFrame, av_frame_free>;
using PacketPtr = CHandleFreedAt<AVPacket, av_packet_free>;
using InputContextPtr = CHandleFreedAt<AVFormatContext, avformat_close_input>;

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
