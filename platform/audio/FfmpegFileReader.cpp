// Reads any audio file FFmpeg can demux and decode, delivering float planes at the file's own
// rate and channel count (those of its stream header). Decoded frames may change rate, layout or
// sample format part-way (an MP3 that switches from mono to stereo); each frame is checked and
// converted into that one format.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileBackends.h"
#include "platform/audio/FfmpegAllocationLimit.h"
#include "platform/audio/FfmpegSupport.h"

namespace orvane::audio::detail {

namespace {

// Beyond the reader's allowance FFmpeg runs out of memory: the file states sizes it cannot hold.
std::string failureText(int code) {
    return code == AVERROR(ENOMEM) ? "the file states sizes larger than it holds"
                                   : ffmpeg::errorText(code);
}

// Packets of a stream FFmpeg checks for a codec other than the one its header names.
constexpr int kProbePackets = 4;

// Going through failureText means that running out of memory while reading is reported as a fault
// in the file's stated sizes.
Error readError(const std::string& what, int code) {
    return audioError(AudioErrorCode::fileReadFailed, what + ": " + failureText(code));
}

// Samples are pulled one decoded frame at a time. read and setFramePosition call fillPending,
// which feeds packets to the decoder and hands each frame to appendFrame; that converts it and
// leaves float planes in pending_. pendingOffset_ marks how far into those planes the caller has
// got, and position_ moves on with it by the same number of frames. Nothing here locks, so calls
// on one object must not overlap.
class FfmpegFileReader final : public AudioFile {
  public:
    FfmpegFileReader(ffmpeg::AllocationAllowance allowance, ffmpeg::InputContextPtr input,
                     int streamIndex, ffmpeg::CodecContextPtr decoder,
                     const AudioFormat& processing)
        : allowance_(std::move(allowance)),
          input_(std::move(input)),
          streamIndex_(streamIndex),
          decoder_(std::move(decoder)),
          processing_(processing),
          packet_(av_packet_alloc()),
          frame_(av_frame_alloc()),
          pending_(processing.channelCount) {
        const AVStream* stream = input_->streams[streamIndex_];
        // Rescaling to a time base of one frame turns a duration into a frame count: 2,500,000 in
        // FFmpeg's microsecond units becomes 110,250 at 44,100 Hz. The cast loses nothing, because
        // openFfmpegReader takes the rate from the decoder's integer field.
        const AVRational perFrame{1, static_cast<int>(processing_.sampleRate)};
        // The stream's own duration comes before the container's, which covers every stream. With
        // neither known, length_ stays 0; read does not consult it and still runs to the real end.
        if (stream->duration != AV_NOPTS_VALUE) {
            length_ = av_rescale_q(stream->duration, stream->time_base, perFrame);
        } else if (input_->duration != AV_NOPTS_VALUE) {
            length_ = av_rescale_q(input_->duration, AV_TIME_BASE_Q, perFrame);
        }
    }

    // The handles free themselves, but converterLayout_ is a plain struct that can own an
    // allocated channel map, so it is released by hand.
    ~FfmpegFileReader() override { av_channel_layout_uninit(&converterLayout_); }

    // A constructor cannot return a Status, so the packet and frame it allocates are checked here.
    // openFfmpegReader calls this before it hands the reader out; the decoding methods use both
    // without checking again.
    Status setUp() {
        if (!packet_ || !frame_) {
            return audioError(AudioErrorCode::outOfMemory, "Out of memory reading audio.");
        }
        return success();
    }

    const AudioFormat& fileFormat() const override { return processing_; }
    const AudioFormat& processingFormat() const override { return processing_; }
    std::int64_t length() const override { return length_; }
    std::int64_t framePosition() const override { return position_; }

    Status setFramePosition(std::int64_t frame) override {
        if (!input_) {
            return audioError(AudioErrorCode::fileReadFailed, "The audio file is closed.");
        }
        frame = std::max<std::int64_t>(frame, 0);
        // Going back costs decoding everything before the target. From 1,000 to 400 with decoded
        // frames of 1,152: the first frame is decoded again, 400 of it are skipped, pendingOffset_
        // and position_ both become 400, and the other 752 wait for read.
        if (frame < position_) {
            // Rewind to the start and decode forward, so the position is exact in every format.
            const int status = av_seek_frame(input_.get(), streamIndex_, INT64_MIN,
                                             AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            // If the stream cannot be sought by its own timestamps, the second attempt asks the
            // container for a point at or before 0. When both fail, the first attempt's error is
            // the one returned.
            if (status < 0 && avformat_seek_file(input_.get(), -1, INT64_MIN, 0, 0, 0) < 0) {
                return readError("Could not seek in the audio file", status);
            }
            // The decoder's delayed frames, the converter's held samples and the unread planes all
            // belong to the old position and would otherwise come out ahead of the first frame.
            // The flush also lets a decoder that was told the input ended take packets again,
            // which is why endOfFile_ is cleared with it.
            avcodec_flush_buffers(decoder_.get());
            converter_.reset();
            for (auto& plane : pending_) {
                plane.clear();
            }
            pendingOffset_ = 0;
            position_ = 0;
            endOfFile_ = false;
        }
        while (position_ < frame) {
            if (Status filled = fillPending(); !filled) {
                return filled;
            }
            const std::size_t available = pendingFrames();
            if (available == 0) {
                break;  // past the end: reads give nothing
            }
            const auto skip = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(available), frame - position_));
            pendingOffset_ += skip;
            position_ += static_cast<std::int64_t>(skip);
        }
        return success();
    }

    // Success with fewer frames than both frameCount and the buffer's capacity means the file has
    // ended. The buffer's length is updated after each block, so on an error it still holds the
    // frames copied before it, and position_ agrees with them.
    Status read(PcmBuffer& buffer, std::uint32_t frameCount) override {
        if (!input_) {
            return audioError(AudioErrorCode::fileReadFailed, "The audio file is closed.");
        }
        // An exact match also guarantees one plane per channel for the copies below, since
        // openFfmpegReader makes processing_ non-interleaved.
        if (buffer.format() != processing_) {
            return bufferFormatMismatch(processing_);
        }
        buffer.setFrameLength(0);
        const std::uint32_t wanted = std::min(frameCount, buffer.frameCapacity());
        std::uint32_t filled = 0;
        while (filled < wanted) {
            if (pendingFrames() == 0) {
                if (Status more = fillPending(); !more) {
                    return more;
                }
                // Still empty after a successful fillPending is how the end of the file shows
                // itself.
                if (pendingFrames() == 0) {
                    break;
                }
            }
            // A block can be larger or smaller than the request. With 1,152 frames pending and
            // 1,000 wanted, 1,000 are copied and 152 stay for the next call; with 2,000 wanted,
            // the loop decodes another block.
            const auto n =
                static_cast<std::uint32_t>(std::min<std::size_t>(pendingFrames(), wanted - filled));
            for (std::uint32_t c = 0; c < processing_.channelCount; ++c) {
                std::memcpy(buffer.plane(c) + filled, pending_[c].data() + pendingOffset_,
                            n * sizeof(float));
            }
            pendingOffset_ += n;
            filled += n;
            position_ += n;
            buffer.setFrameLength(filled);
        }
        return success();
    }

    Status write(const PcmBuffer&) override { return notWritable(); }
    // Only the demuxer goes, and with it the file. read and setFramePosition test input_ and fail
    // from then on, while the formats, length and position can still be asked for.
    Status close() override {
        input_.reset();
        return success();
    }

  private:
    // Planes are cleared and resized together, so the first one's size stands for all.
    // AudioFormat::make refuses zero channels, so there is a first one.
    std::size_t pendingFrames() const { return pending_[0].size() - pendingOffset_; }

    // Compares with the frame the converter was built from, not with the processing format. The
    // converter interprets its input by that description, so a change in any of the three needs a
    // new one.
    bool converterFits(const AVFrame& frame) const {
        return converter_ && frame.format == converterSampleFormat_ &&
               frame.sample_rate == converterRate_ &&
               av_channel_layout_compare(&frame.ch_layout, &converterLayout_) == 0;
    }

    // A converter from the current frame's format to the processing format.
    Status makeConverter() {
        const AVFrame& frame = *frame_;
        const int inChannels = frame.ch_layout.nb_channels;
        const auto outChannels = static_cast<int>(processing_.channelCount);
        const auto outRate = static_cast<int>(processing_.sampleRate);
        if (inChannels <= 0 || frame.sample_rate <= 0) {
            return audioError(AudioErrorCode::fileReadFailed,
                              "The audio file holds a frame with no valid audio format.");
        }
        // Frames in the header's layout pass unchanged; a layout without channel order is
        // mixed as the usual one for its channel count.
        AVChannelLayout inLayout{};
        AVChannelLayout outLayout{};
        int status = av_channel_layout_copy(&inLayout, &frame.ch_layout);
        if (status >= 0 && inLayout.order == AV_CHANNEL_ORDER_UNSPEC && inChannels != outChannels) {
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_default(&inLayout, inChannels);
        }
        if (status >= 0) {
            if (inChannels == outChannels) {
                status = av_channel_layout_copy(&outLayout, &inLayout);
            } else {
                av_channel_layout_default(&outLayout, outChannels);
            }
        }
        SwrContext* raw = nullptr;
        if (status >= 0) {
            status = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLTP, outRate, &inLayout,
                                         static_cast<AVSampleFormat>(frame.format),
                                         frame.sample_rate, 0, nullptr);
        }
        // Both layouts start zeroed, so releasing them is valid on every path, even when the first
        // copy failed and outLayout was never filled.
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        // Ownership is taken before the status is looked at, so the failure paths below release
        // the context too.
        converter_.reset(raw);
        if (status >= 0 && !raw) {
            status = AVERROR(ENOMEM);
        }
        // The order matters: swr_init fixes the mix, so the matrix goes in before it, and the
        // layout is remembered only once the converter works. On failure the converter is dropped,
        // which makes converterFits answer false for the next frame.
        if (status < 0 || (status = ffmpeg::setPlainMixMatrix(raw, inChannels, outChannels)) < 0 ||
            (status = swr_init(raw)) < 0 ||
            (status = av_channel_layout_copy(&converterLayout_, &frame.ch_layout)) < 0) {
            converter_.reset();
            return readError("Could not convert the file's samples", status);
        }
        converterSampleFormat_ = frame.format;
        converterRate_ = frame.sample_rate;
        return success();
    }

    // Converts `frames` input frames (none to collect what the converter still holds) onto the
    // end of pending_.
    Status convertOnto(const std::uint8_t** input, int frames) {
        // An upper bound for this call's output, counting samples held back from earlier input, so
        // one swr_convert call has room for all of it.
        const int room = swr_get_out_samples(converter_.get(), frames);
        if (room < 0) {
            return readError("Could not convert the file's samples", room);
        }
        if (room == 0) {
            return success();
        }
        // Planes grow to the bound and are then cut to what was produced. With 100 frames present,
        // room for 1,200 and 1,152 produced, each goes to 1,300 and back to 1,252. After an error
        // they return to 100.
        const std::size_t start = pending_[0].size();
        std::vector<std::uint8_t*> out(pending_.size());
        for (std::size_t c = 0; c < pending_.size(); ++c) {
            pending_[c].resize(start + static_cast<std::size_t>(room));
            // Taken after this plane's resize, which can move its data.
            out[c] = reinterpret_cast<std::uint8_t*>(pending_[c].data() + start);
        }
        const int n = swr_convert(converter_.get(), out.data(), room, input, frames);
        for (auto& plane : pending_) {
            plane.resize(start + static_cast<std::size_t>(std::max(n, 0)));
        }
        if (n < 0) {
            return readError("Could not convert the file's samples", n);
        }
        return success();
    }

    // Collects what a resampling converter still holds and drops the converter.
    Status drainConverter() {
        // There is no converter before the first frame, after a rewind or after an earlier drain.
        // This lets fillPending be called repeatedly at the end of the file, giving nothing each
        // time.
        if (!converter_) {
            return success();
        }
        Status drained = convertOnto(nullptr, 0);
        converter_.reset();
        return drained;
    }

    // Decodes the next frame into pending_ (which must be empty of unread frames); leaves it
    // empty at the end of the file.
    Status fillPending() {
        for (auto& plane : pending_) {
            plane.clear();
        }
        pendingOffset_ = 0;
        // The decoder is asked for a frame first and gets a packet only when it answers EAGAIN.
        // One packet may yield several frames or none, so this empties the decoder before feeding
        // it again.
        while (input_) {
            int status = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (status == 0) {
                Status appended = appendFrame();
                av_frame_unref(frame_.get());
                // A frame can succeed and still add nothing, being empty or held back by the
                // resampler. The loop then goes on, because callers take an empty pending_ for the
                // end of the file.
                if (!appended || pendingFrames() > 0) {
                    return appended;
                }
                continue;
            }
            if (status == AVERROR_EOF) {
                return drainConverter();
            }
            if (status != AVERROR(EAGAIN)) {
                return readError("Could not decode the audio file", status);
            }
            if (endOfFile_) {
                return drainConverter();  // the decoder was already told the input ended
            }
            status = av_read_frame(input_.get(), packet_.get());
            if (status == AVERROR_EOF) {
                // The null packet asks the decoder for the frames it is still delaying. They
                // arrive through the same loop until it reports AVERROR_EOF, and only then is the
                // converter drained.
                endOfFile_ = true;
                status = avcodec_send_packet(decoder_.get(), nullptr);
            } else if (status < 0) {
                return readError("Could not read the audio file", status);
            } else {
                // Packets of other streams, such as cover art, are passed over, but they are
                // unreferenced below like the rest because packet_ is reused.
                if (packet_->stream_index == streamIndex_) {
                    status = avcodec_send_packet(decoder_.get(), packet_.get());
                    // A damaged packet is skipped, as players do.
                    if (status == AVERROR_INVALIDDATA) {
                        status = 0;
                    }
                }
                av_packet_unref(packet_.get());
            }
            if (status < 0 && status != AVERROR_EOF) {
                return readError("Could not decode the audio file", status);
            }
        }
        return success();
    }

    Status appendFrame() {
        if (frame_->nb_samples <= 0) {
            return success();
        }
        // When the format changes part-way, what the old converter holds is appended first, so it
        // stays ahead of the new frame's samples in pending_.
        if (!converterFits(*frame_)) {
            if (Status drained = drainConverter(); !drained) {
                return drained;
            }
            if (Status made = makeConverter(); !made) {
                return made;
            }
        }
        // extended_data rather than data, whose fixed array has too few entries for planar audio
        // with more than eight channels.
        return convertOnto(const_cast<const std::uint8_t**>(frame_->extended_data),
                           frame_->nb_samples);
    }

    ffmpeg::AllocationAllowance allowance_;  // outlives every FFmpeg object below
    ffmpeg::InputContextPtr input_;
    int streamIndex_;
    ffmpeg::CodecContextPtr decoder_;
    AudioFormat processing_;
    ffmpeg::PacketPtr packet_;
    ffmpeg::FramePtr frame_;
    ffmpeg::SwrPtr converter_;  // built for the frames of converterLayout_ and the two below
    AVChannelLayout converterLayout_{};
    int converterSampleFormat_ = AV_SAMPLE_FMT_NONE;
    int converterRate_ = 0;
    std::vector<std::vector<float>> pending_;
    std::size_t pendingOffset_ = 0;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    bool endOfFile_ = false;
};

}  // namespace

Result<std::unique_ptr<AudioFile>> openFfmpegReader(const std::filesystem::path& path) {
    ffmpeg::quietLogging();
    std::error_code sizeUnknown;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeUnknown);
    // Taken before avformat_open_input, which already allocates by what the header states. An
    // unreadable size counts as 0 and leaves the 16 MiB floor; a 1 MiB file gets 24 MiB. Being
    // declared ahead of the FFmpeg owners, it is released after them on each early return.
    auto allowance = ffmpeg::AllocationAllowance::forReading(sizeUnknown ? 0 : bytes);
    AVFormatContext* raw = nullptr;
    // FFmpeg looks again at the packets of a stream whose codec its header may hide (16-bit PCM
    // that is really S/PDIF), running every format's probe over up to 2,500 packets: the most
    // costly step of opening a short WAV. A few packets hold enough frames to tell.
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "max_probe_packets", kProbePackets, 0);
    int status = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike. A failed open frees the context itself, so raw gets an owner only
    // after the check.
    av_dict_free(&options);
    if (status < 0) {
        return audioError(
            AudioErrorCode::fileOpenFailed,
            "Could not open " + path.filename().string() + ": " + failureText(status));
    }
    ffmpeg::InputContextPtr input(raw);
    if ((status = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        return readError("Could not read the audio file's streams", status);
    }
    const AVCodec* codec = nullptr;
    // Chooses the stream and its decoder together. Audio without a decoder gives a negative index,
    // just as a file without audio does, so both end in the same message.
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        return audioError(AudioErrorCode::fileOpenFailed,
                          path.filename().string() + " holds no audio FFmpeg can decode.");
    }
    ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) {
        return audioError(AudioErrorCode::outOfMemory, "Out of memory reading audio.");
    }
    if ((status = avcodec_parameters_to_context(decoder.get(), input->streams[index]->codecpar)) <
            0 ||
        (status = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        return readError("Could not open the audio decoder", status);
    }
    // Checked after the decoder is opened, since opening can set or correct what the header said.
    if (decoder->ch_layout.nb_channels <= 0 || decoder->sample_rate <= 0) {
        return audioError(AudioErrorCode::fileOpenFailed,
                          path.filename().string() + " has no valid audio format.");
    }
    auto format = AudioFormat::make(
        decoder->sample_rate, static_cast<std::uint32_t>(decoder->ch_layout.nb_channels), false);
    if (!format) {
        return format.error();
    }
    auto reader = std::make_unique<FfmpegFileReader>(std::move(allowance), std::move(input), index,
                                                     std::move(decoder), format.value());
    if (Status ready = reader->setUp(); !ready) {
        return ready.error();
    }
    return std::unique_ptr<AudioFile>(std::move(reader));
}

}  // namespace orvane::audio::detail
