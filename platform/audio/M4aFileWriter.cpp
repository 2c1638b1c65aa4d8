// Writes AAC in an MPEG-4 audio container (.m4a) with FFmpeg's own AAC encoder at its default
// settings. Samples are gathered into the encoder's frame size and timed in samples.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileBackends.h"
#include "platform/audio/FfmpegAllocationLimit.h"
#include "platform/audio/FfmpegSupport.h"

namespace orvane::audio::detail {

namespace {

Error writeError(const std::string& what, int code) {
    return audioError(AudioErrorCode::fileWriteFailed, what + ": " + ffmpeg::errorText(code));
}

// avformat_free_context does not close pb, so the file is closed first. finish closes it itself to
// see the status; avio_closep leaves pb null, so it is not closed twice.
struct OutputContextDeleter {
    void operator()(AVFormatContext* context) const {
        if (context->pb) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;

// write gathers samples in pending_, encode takes them out in blocks of the encoder's frame size,
// and sendFrame passes the resulting packets to the muxer. close sends the remainder and completes
// the file. A null output_ marks the writer as closed. Nothing here locks, so calls on one object
// must not overlap.
class M4aFileWriter final : public AudioFile {
  public:
    M4aFileWriter(ffmpeg::AllocationAllowance allowance, OutputContextPtr output,
                  ffmpeg::CodecContextPtr encoder, AVStream* stream, const AudioFormat& processing)
        : allowance_(std::move(allowance)),
          output_(std::move(output)),
          encoder_(std::move(encoder)),
          stream_(stream),
          processing_(processing),
          packet_(av_packet_alloc()),
          pending_(processing.channelCount) {}
    // Completes a file that was not closed, but drops the status; call close to learn whether the
    // file is whole.
    ~M4aFileWriter() override { (void)close(); }

    const AudioFormat& fileFormat() const override { return processing_; }
    const AudioFormat& processingFormat() const override { return processing_; }
    // Counts frames accepted by write, including those still waiting in pending_.
    std::int64_t length() const override { return frames_; }
    std::int64_t framePosition() const override { return frames_; }
    Status setFramePosition(std::int64_t) override { return notReadable(); }
    Status read(PcmBuffer&, std::uint32_t) override { return notReadable(); }

    Status write(const PcmBuffer& buffer) override {
        if (!output_) {
            return notWritable();
        }
        if (buffer.format() != processing_) {
            return bufferFormatMismatch(processing_);
        }
        const std::uint32_t frames = buffer.frameLength();
        const std::uint32_t channels = processing_.channelCount;
        for (std::uint32_t c = 0; c < channels; ++c) {
            auto& plane = pending_[c];
            // The encoder is opened for planar floats, so interleaved input is split: in stereo,
            // channel 1 takes samples 1, 3, 5 and so on.
            if (processing_.interleaved) {
                const float* in = buffer.plane(0);
                for (std::uint32_t f = 0; f < frames; ++f) {
                    plane.push_back(in[std::size_t{f} * channels + c]);
                }
            } else {
                plane.insert(plane.end(), buffer.plane(c), buffer.plane(c) + frames);
            }
        }
        frames_ += frames;
        const auto frameSize = static_cast<std::size_t>(encoder_->frame_size);
        std::size_t used = 0;
        // With a frame size of 1,024, 300 frames waiting and 2,000 arriving make 2,300: blocks go
        // out from offsets 0 and 1,024, and 252 stay. Erasing after the loop shifts the remainder
        // once instead of once per block.
        while (pending_[0].size() - used >= frameSize) {
            if (Status sent = encode(used, frameSize); !sent) {
                return sent;
            }
            used += frameSize;
        }
        for (auto& plane : pending_) {
            plane.erase(plane.begin(), plane.begin() + static_cast<std::ptrdiff_t>(used));
        }
        return success();
    }

    Status close() override {
        if (!output_) {
            return success();
        }
        // output_ is released whether or not finish succeeded, so a failed close is not retried: a
        // second call returns success and write is refused.
        Status result = finish();
        output_.reset();
        return result;
    }

  private:
    Status finish() {
        if (!pending_[0].empty()) {
            // The encoder takes a short last frame.
            if (Status sent = encode(0, pending_[0].size()); !sent) {
                return sent;
            }
        }
        // The null frame makes the encoder give up the packets it is delaying. They must reach the
        // muxer before the trailer, which writes the index of all packets.
        if (Status flushed = sendFrame(nullptr); !flushed) {
            return flushed;
        }
        if (const int status = av_write_trailer(output_.get()); status < 0) {
            return writeError("Could not complete the M4A file", status);
        }
        // Closing writes out buffered bytes, so a full disk may show only here. Left to the
        // deleter, that status would be lost.
        if (const int status = avio_closep(&output_->pb); status < 0) {
            return writeError("Could not close the M4A file", status);
        }
        return success();
    }

    // Copies a block out of pending_ without removing it; write erases what was sent.
    Status encode(std::size_t offset, std::size_t frames) {
        ffmpeg::FramePtr frame(av_frame_alloc());
        if (!frame) {
            return audioError(AudioErrorCode::outOfMemory, "Out of memory encoding audio.");
        }
        frame->nb_samples = static_cast<int>(frames);
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = encoder_->sample_rate;
        int status = av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
        // av_frame_get_buffer sizes the planes from the sample count, format and layout, so all
        // three are set before it.
        if (status < 0 || (status = av_frame_get_buffer(frame.get(), 0)) < 0) {
            return writeError("Could not prepare an audio frame", status);
        }
        for (std::size_t c = 0; c < pending_.size(); ++c) {
            std::memcpy(frame->extended_data[c], pending_[c].data() + offset,
                        frames * sizeof(float));
        }
        // Timestamps count samples, matching the encoder's time base of one over the rate: blocks
        // of 1,024 are stamped 0, 1,024, 2,048.
        frame->pts = samplesSent_;
        samplesSent_ += static_cast<std::int64_t>(frames);
        return sendFrame(frame.get());
    }

    Status sendFrame(AVFrame* frame) {
        int status = avcodec_send_frame(encoder_.get(), frame);
        if (status < 0) {
            return writeError("Could not encode audio", status);
        }
        // One frame may yield no packet or several. EAGAIN means the encoder wants more input, and
        // AVERROR_EOF that it is empty after the null frame; both are normal ends.
        while ((status = avcodec_receive_packet(encoder_.get(), packet_.get())) == 0) {
            // The muxer may choose another time base for the stream when the header is written, so
            // timestamps are converted from the encoder's.
            av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
            status = av_interleaved_write_frame(output_.get(), packet_.get());
            if (status < 0) {
                return writeError("Could not write the M4A file", status);
            }
            // The muxer keeps one table entry per packet in a block it grows 1,024 entries at
            // a time; the allowance stays ahead of it.
            if (++packets_ % 1024 == 0) {
                // At packet 1,024 this asks for 16,777,216 + 3,072 × 128 = 17,170,432 bytes.
                allowance_.grow(ffmpeg::AllocationAllowance::kFloorBytes +
                                (packets_ + 2048) * kAllowedBytesPerPacket);
            }
        }
        if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
            return writeError("Could not encode audio", status);
        }
        return success();
    }

    // Over the muxer's table entry (56 bytes) and what its trailer builds from the table.
    static constexpr std::size_t kAllowedBytesPerPacket = 128;

    ffmpeg::AllocationAllowance allowance_;  // outlives every FFmpeg object below
    OutputContextPtr output_;
    ffmpeg::CodecContextPtr encoder_;
    // Owned by output_'s context, so valid only while that lives.
    AVStream* stream_;
    AudioFormat processing_;
    ffmpeg::PacketPtr packet_;
    std::vector<std::vector<float>> pending_;
    std::int64_t frames_ = 0;
    std::int64_t samplesSent_ = 0;
    std::size_t packets_ = 0;
};

}  // namespace

Result<std::unique_ptr<AudioFile>> openM4aWriter(const std::filesystem::path& path,
                                                 const AudioFormat& processingFormat,
                                                 unsigned permissions) {
    ffmpeg::quietLogging();
    auto allowance = ffmpeg::AllocationAllowance::forWriting();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        return audioError(AudioErrorCode::encoderUnavailable, "FFmpeg has no AAC encoder.");
    }
    AVFormatContext* raw = nullptr;
    int status = avformat_alloc_output_context2(&raw, nullptr, "ipod", path.c_str());
    if (status < 0 || !raw) {
        return writeError("Could not prepare the M4A container", status);
    }
    OutputContextPtr output(raw);
    ffmpeg::CodecContextPtr encoder(avcodec_alloc_context3(codec));
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!encoder || !stream) {
        return audioError(AudioErrorCode::outOfMemory, "Out of memory encoding audio.");
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // Rounds to the nearest whole rate, as the encoder takes an integer: 44,099.6 becomes 44,100.
    encoder->sample_rate = static_cast<int>(processingFormat.sampleRate + 0.5);
    av_channel_layout_default(&encoder->ch_layout, static_cast<int>(processingFormat.channelCount));
    encoder->time_base = AVRational{1, encoder->sample_rate};
    // Must be set before avcodec_open2: the encoder then puts its configuration in the codec
    // parameters copied to the stream below, where this container needs it, instead of in the
    // packets.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // The encoder is opened before the path is touched, so a rate or channel count it rejects
    // leaves an existing file there intact.
    if ((status = avcodec_open2(encoder.get(), codec, nullptr)) < 0) {
        return audioError(AudioErrorCode::encoderUnavailable,
                          "Could not open FFmpeg's AAC encoder: " + ffmpeg::errorText(status));
    }
    if ((status = avcodec_parameters_from_context(stream->codecpar, encoder.get())) < 0) {
        return writeError("Could not prepare the M4A stream", status);
    }
    stream->time_base = encoder->time_base;
    // Created here first so the file gets the requested permissions; FFmpeg then truncates it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0) {
        return audioError(
            AudioErrorCode::fileOpenFailed,
            "Could not create " + path.filename().string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    // The header describes the stream, so it is written only after the codec parameters are filled
    // in.
    if ((status = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0 ||
        (status = avformat_write_header(output.get(), nullptr)) < 0) {
        return writeError("Could not start the M4A file", status);
    }
    return std::unique_ptr<AudioFile>(std::make_unique<M4aFileWriter>(
        std::move(allowance), std::move(output), std::move(encoder), stream, processingFormat));
}

}  // namespace orvane::audio::detail
