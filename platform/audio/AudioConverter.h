#pragma once
// Converts float PCM between formats: sample rate, layout and channel count (several channels to
// mono is their mean, mono to several copies the one channel). Backed by libswresample; input
// buffers of any size are fed to it in slices, so a whole file costs no more than its parts.
//
// Pull model: convert() fills the output buffer, asking the input block for more as it needs.
// The block answers with a buffer and haveData, or nullptr and noDataNow or endOfStream.
// - Live callers keep one converter per input format, give their one buffer at the first pull
//   and answer noDataNow afterwards, so the resampler's state carries over to the next buffer.
// - Batch callers answer endOfStream after their last buffer; the resampler's tail is flushed
//   into the output and the converter is spent.
//
//   auto converter = audio::AudioConverter::create(input->format(), mono48k).value();
//   auto status = converter->convert(*output, audio::giveOnce(input,
//   audio::InputStatus::noDataNow));
//
// Threads: a converter is not synchronised; use each from one thread or serial queue.

#include <functional>
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane::audio {

enum class InputStatus { haveData, noDataNow, endOfStream };

// How a conversion ended: the output is full (haveData), the input had nothing more for now
// (inputRanDry), or the stream ended and everything was delivered (endOfStream). The output's
// frame length says how much was written in every case.
enum class ConvertStatus { haveData, inputRanDry, endOfStream };

using InputBlock = std::function<std::shared_ptr<const PcmBuffer>(InputStatus& status)>;

// An input block that gives `buffer` at its first call and answers `afterwards` from then on (at
// once when `buffer` is null).
InputBlock giveOnce(std::shared_ptr<const PcmBuffer> buffer, InputStatus afterwards);

// How the sample rate is converted.
// - standard: libswresample's own short filter; about 1 ms of delay in live use, but tones near
//   the output's Nyquist frequency alias back (only about 22 dB down at 48 to 16 kHz).
// - high: the SoX resampler at sox's default ("high") quality: 20-bit precision, more than 120 dB
//   of alias rejection, flat to 95 % of the output's band. It holds back about 30 ms in live use,
//   which comes out with the following buffers or at the end of the stream.
enum class ResampleQuality { standard, high };

class AudioConverter {
  public:
    // The caller owns the result. Fails when either format is invalid or the library refuses it.
    static Result<std::unique_ptr<AudioConverter>> create(
        const AudioFormat& input, const AudioFormat& output,
        ResampleQuality quality = ResampleQuality::standard);
    ~AudioConverter();

    const AudioFormat& inputFormat() const { return input_; }
    const AudioFormat& outputFormat() const { return output_; }

    // Fills `output` (whose format must be the output format) from its start, setting its frame
    // length. Fails when a given buffer has another format or the library reports an error.
    Result<ConvertStatus> convert(PcmBuffer& output, const InputBlock& input);

    struct Resampler;

  private:
    AudioConverter(const AudioFormat& input, const AudioFormat& output,
                   std::unique_ptr<Resampler> resampler);

    AudioFormat input_;
    AudioFormat output_;
    std::unique_ptr<Resampler> resampler_;
    bool endOfInput_ = false;
    bool drained_ = false;
};

}  // namespace orvane::audio
