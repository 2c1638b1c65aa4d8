/*
 * Fills one output buffer per call from a libswresample context. create() checks both formats,
 * sets the context's options and initialises it. convert() collects what the library still holds,
 * pulls a buffer from the input block, feeds it in slices and repeats until the output is full or
 * the input pauses or ends. The context and the two end flags outlive a call, so leftover samples
 * come out at the next one and a converter that has ended stays ended.
 */
#include "platform/audio/AudioConverter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/FfmpegSupport.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace orvane::audio {

struct AudioConverter::Resampler {
    ffmpeg::SwrPtr context;
    // Stand-in input planes for calls that only collect output the library still holds.
    std::vector<const std::uint8_t*> noInput;
    float dummy = 0;
};

namespace {

// The most input frames handed to the library in one call. It stages every frame it is given in
// buffers of its own, so one call with a whole file allocates and zero-fills a copy of it; slices
// this size stay in the cache.
constexpr std::uint32_t kSliceFrames = 4096;

AVSampleFormat sampleFormatOf(const AudioFormat& format) {
    return format.interleaved ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
}

// Frame offsets become float offsets here: frame 100 of interleaved stereo is float 200 of its
// single plane, while in planar stereo it is float 100 of each plane.
std::vector<std::uint8_t*> planesAt(PcmBuffer& buffer, std::uint32_t frameOffset) {
    const std::size_t step = buffer.format().interleaved ? buffer.format().channelCount : 1;
    std::vector<std::uint8_t*> planes(buffer.planeCount());
    for (std::uint32_t i = 0; i < buffer.planeCount(); ++i) {
        planes[i] = reinterpret_cast<std::uint8_t*>(buffer.plane(i) + frameOffset * step);
    }
    return planes;
}

Error libraryError(int code) {
    return audioError(AudioErrorCode::conversionFailed,
                      "Audio conversion failed: " + ffmpeg::errorText(code));
}

}  // namespace

// The closure keeps the buffer alive until the first call, which moves it out; the null left
// behind marks it as given.
InputBlock giveOnce(std::shared_ptr<const PcmBuffer> buffer, InputStatus afterwards) {
    return [buffer = std::move(buffer),
            afterwards](InputStatus& status) mutable -> std::shared_ptr<const PcmBuffer> {
        if (!buffer) {
            status = afterwards;
            return nullptr;
        }
        status = InputStatus::haveData;
        return std::exchange(buffer, nullptr);
    };
}

AudioConverter::AudioConverter(const AudioFormat& input, const AudioFormat& output,
                               std::unique_ptr<Resampler> resampler)
    : input_(input), output_(output), resampler_(std::move(resampler)) {}

AudioConverter::~AudioConverter() = default;

Result<std::unique_ptr<AudioConverter>> AudioConverter::create(const AudioFormat& input,
                                                               const AudioFormat& output,
                                                               ResampleQuality quality) {
    for (const auto* format : {&input, &output}) {
        auto checked = AudioFormat::make(format->sampleRate, format->channelCount, false);
        if (!checked) {
            return checked.error();
        }
    }
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    av_channel_layout_default(&inLayout, static_cast<int>(input.channelCount));
    av_channel_layout_default(&outLayout, static_cast<int>(output.channelCount));
    SwrContext* raw = nullptr;
    // Adding 0.5 before the cast rounds to the nearest whole rate: 22050.7 Hz becomes 22051, not
    // 22050.
    int status = swr_alloc_set_opts2(
        &raw, &outLayout, sampleFormatOf(output), static_cast<int>(output.sampleRate + 0.5),
        &inLayout, sampleFormatOf(input), static_cast<int>(input.sampleRate + 0.5), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    ffmpeg::SwrPtr context(raw);
    if (status < 0 || !context) {
        return libraryError(status);
    }
    // The SoX engine's default precision is 20 bits, the quality of sox's own default.
    if (quality == ResampleQuality::high &&
        (status = av_opt_set_int(context.get(), "resampler", SWR_ENGINE_SOXR, 0)) < 0) {
        return libraryError(status);
    }
    // The engine choice above and the mix matrix must be set before swr_init, which builds the
    // resampler from them.
    if ((status = ffmpeg::setPlainMixMatrix(context.get(), static_cast<int>(input.channelCount),
                                            static_cast<int>(output.channelCount))) < 0 ||
        (status = swr_init(context.get())) < 0) {
        return libraryError(status);
    }
    auto resampler = std::make_unique<Resampler>();
    resampler->context = std::move(context);
    // A null input would tell the library to start flushing, so calls without new input pass these
    // valid pointers with a count of 0. The address holds because the Resampler stays on the heap.
    resampler->noInput.assign(input.interleaved ? 1 : input.channelCount,
                              reinterpret_cast<const std::uint8_t*>(&resampler->dummy));
    return std::unique_ptr<AudioConverter>(new AudioConverter(input, output, std::move(resampler)));
}

Result<ConvertStatus> AudioConverter::convert(PcmBuffer& output, const InputBlock& input) {
    if (output.format() != output_) {
        return audioError(AudioErrorCode::formatMismatch,
                          "Converter output must be " + output_.description());
    }
    output.setFrameLength(0);
    SwrContext* context = resampler_->context.get();
    const std::uint32_t capacity = output.frameCapacity();
    std::uint32_t produced = 0;
    // Each library call goes through here, so output is appended after what this call already
    // produced: with capacity 1000 and 300 produced, it writes from frame 300 with room for 700.
    // The frame length is updated at once, which keeps it right on every early return.
    auto collect = [&](const std::uint8_t** in, int frames) -> int {
        auto out = planesAt(output, produced);
        const int n =
            swr_convert(context, out.data(), static_cast<int>(capacity - produced), in, frames);
        if (n > 0) {
            produced += static_cast<std::uint32_t>(n);
            output.setFrameLength(produced);
        }
        return n;
    };

    while (produced < capacity) {
        if (endOfInput_) {
            if (drained_) {
                break;
            }
            const std::uint32_t room = capacity - produced;
            const int n = collect(nullptr, 0);  // flushes the resampler's tail
            if (n < 0) {
                return libraryError(n);
            }
            // Less than the room offered means the tail is used up. If it fills the room exactly,
            // more may remain, so drained_ stays false and the next convert() flushes again,
            // perhaps getting 0 frames and only then reporting the end.
            if (static_cast<std::uint32_t>(n) < room) {
                drained_ = true;
            }
            continue;
        }
        // Output the library still holds from earlier input comes first.
        int n = collect(resampler_->noInput.data(), 0);
        if (n < 0) {
            return libraryError(n);
        }
        if (produced == capacity) {
            break;
        }
        // A block that returns a buffer without setting the status counts as haveData; returning
        // null that way ends in the mismatch error below. A buffer that comes with noDataNow or
        // endOfStream is ignored.
        InputStatus status = InputStatus::haveData;
        auto buffer = input(status);
        if (status == InputStatus::noDataNow) {
            return ConvertStatus::inputRanDry;
        }
        if (status == InputStatus::endOfStream) {
            endOfInput_ = true;
            continue;
        }
        if (!buffer || buffer->format() != input_) {
            return audioError(AudioErrorCode::formatMismatch,
                              "Converter input must be " + input_.description());
        }
        // An empty buffer does not end the stream; the block is asked again.
        if (buffer->frameLength() == 0) {
            continue;
        }
        // Every slice goes in, also once the output is full: the library keeps what does not
        // fit for the next call.
        const std::size_t step = input_.interleaved ? input_.channelCount : 1;
        std::vector<const std::uint8_t*> in(buffer->planeCount());
        // A buffer of 10000 frames goes in as 4096, 4096 and 1808.
        for (std::uint32_t start = 0; start < buffer->frameLength(); start += kSliceFrames) {
            for (std::uint32_t i = 0; i < buffer->planeCount(); ++i) {
                in[i] = reinterpret_cast<const std::uint8_t*>(buffer->plane(i) + start * step);
            }
            n = collect(in.data(),
                        static_cast<int>(std::min(kSliceFrames, buffer->frameLength() - start)));
            if (n < 0) {
                return libraryError(n);
            }
        }
    }
    // Once spent, the converter returns this on later calls with 0 frames and does not call the
    // input block.
    if (endOfInput_ && drained_) {
        return ConvertStatus::endOfStream;
    }
    return ConvertStatus::haveData;
}

}  // namespace orvane::audio
