#pragma once
// Converts float PCM between formats: sample rate, layout and channel count (several channels to
// mono is their mean, mono to several copies the one channel). Backed by libswresample.
//
// Pull model: convert() fills the output buffer, asking the input block for more as it needs.
// The block answers with a buffer and haveData, or nullptr and noDataNow or endOfStream.
// - Live callers keep one converter per input format, give their one buffer at the first pull
//   and answer noDataNow afterwards, so the resampler's state carries over to the next buffer.
// - Batch callers answer endOfStream after their last buffer; the resampler's tail is flushed
//   into the output and the converter is spent.
//
//   auto converter = audio::AudioConverter::create(input->format(), mono48k).value();
//   bool given = false;
//   auto status = converter->convert(*output, [&](audio::InputStatus& s) {
//       if (given) { s = audio::InputStatus::noDataNow; return nullptr; }
//       given = true; s = audio::InputStatus::haveData; return input;
//   });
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

class AudioConverter {
  public:
    // The caller owns the result. Fails when either format is invalid or the library refuses it.
    static Result<std::unique_ptr<AudioConverter>> create(const AudioFormat& input,
                                                          const AudioFormat& output);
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
