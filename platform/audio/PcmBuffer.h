#pragma once
// A buffer of 32-bit float PCM frames: a format, a frame capacity and a writable frame length
// (never above the capacity). Non-interleaved formats keep one plane per channel; interleaved
// ones keep a single plane with the channels interleaved.
//
// Threads: a buffer is not synchronised; one thread at a time may use it. Shared through
// std::shared_ptr; a producer that reuses its memory hands out wrapped buffers, and consumers
// that keep the samples make a copy() before returning.
//
//   auto buffer = audio::PcmBuffer::create(format, 4800);   // nullptr when allocation fails
//   std::copy(samples, samples + 4800, buffer->plane(0));
//   buffer->setFrameLength(4800);
//   engine->appendAudio(buffer);

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace orvane::audio {

class PcmBuffer {
  public:
    // A zeroed buffer that owns its samples, with frame length 0. The caller owns the result;
    // nullptr when the memory cannot be had. A capacity of 0 is allowed.
    static std::shared_ptr<PcmBuffer> create(const AudioFormat& format,
                                             std::uint32_t frameCapacity);
    // A buffer over memory the caller keeps alive and unchanged while the buffer is used: one
    // pointer per channel (non-interleaved) or one pointer (interleaved), each of `frameLength`
    // frames. Nothing is copied; capacity and length are both `frameLength`. nullptr when the
    // plane count does not match the format.
    static std::shared_ptr<PcmBuffer> wrap(const AudioFormat& format,
                                           std::span<float* const> planes,
                                           std::uint32_t frameLength);

    // A deep copy of the frames up to frameLength, with the same format, into owned memory;
    // nullptr when the memory cannot be had.
    std::shared_ptr<PcmBuffer> copy() const;

    const AudioFormat& format() const { return format_; }
    std::uint32_t frameCapacity() const { return frameCapacity_; }
    std::uint32_t frameLength() const { return frameLength_; }
    // Clamped to the capacity.
    void setFrameLength(std::uint32_t frames);

    // One plane per channel, or 1 when interleaved.
    std::uint32_t planeCount() const { return static_cast<std::uint32_t>(planes_.size()); }
    // Samples in one plane: the frame capacity, times the channel count when interleaved.
    std::size_t samplesPerPlane() const;
    float* plane(std::uint32_t index) { return planes_[index]; }
    const float* plane(std::uint32_t index) const { return planes_[index]; }
    // The planes as an array of pointers, as C audio libraries take them.
    float* const* planes() { return planes_.data(); }
    const float* const* planes() const { return planes_.data(); }

    // Use create() or wrap().
    PcmBuffer(const AudioFormat& format, std::uint32_t capacity, std::vector<float*> planes,
              std::unique_ptr<float[]> storage);

  private:
    AudioFormat format_;
    std::uint32_t frameCapacity_;
    std::uint32_t frameLength_ = 0;
    std::vector<float*> planes_;
    std::unique_ptr<float[]> storage_;  // empty for wrapped buffers
};

}  // namespace orvane::audio
