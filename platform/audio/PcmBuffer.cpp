/*
 * Keeps audio samples behind a list of plane pointers, so code that reads the planes need not know
 * who owns the memory. One factory allocates a single block and points the planes into it; the
 * other takes over the caller's pointers and leaves the storage empty. Copying goes through the
 * allocating factory, so the copy of a wrapped buffer owns its samples.
 */
#include "platform/audio/PcmBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orvane::audio {

namespace {
std::uint32_t planeCountOf(const AudioFormat& format) {
    return format.interleaved ? 1 : format.channelCount;
}
}  // namespace

PcmBuffer::PcmBuffer(const AudioFormat& format, std::uint32_t capacity, std::vector<float*> planes,
                     std::unique_ptr<float[]> storage)
    : format_(format),
      frameCapacity_(capacity),
      planes_(std::move(planes)),
      storage_(std::move(storage)) {}

std::shared_ptr<PcmBuffer> PcmBuffer::create(const AudioFormat& format,
                                             std::uint32_t frameCapacity) {
    if (format.channelCount == 0) {
        return nullptr;
    }
    const std::uint32_t planeCount = planeCountOf(format);
    // Counted in samples: 480 stereo frames make one plane of 960 when interleaved, or two planes
    // of 480.
    const std::size_t perPlane =
        std::size_t{frameCapacity} * (format.interleaved ? format.channelCount : 1);
    try {
        // At least one sample, so every plane pointer is valid even for a capacity of 0.
        std::unique_ptr<float[]> storage(
            new float[std::max<std::size_t>(perPlane * planeCount, 1)]());
        std::vector<float*> planes(planeCount);
        for (std::uint32_t i = 0; i < planeCount; ++i) {
            // Planes lie back to back in the one block: with 480 samples each, plane 1 starts at
            // sample 480.
            planes[i] = storage.get() + i * perPlane;
        }
        return std::make_shared<PcmBuffer>(format, frameCapacity, std::move(planes),
                                           std::move(storage));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<PcmBuffer> PcmBuffer::wrap(const AudioFormat& format,
                                           std::span<float* const> planes,
                                           std::uint32_t frameLength) {
    // Null planes are refused here because plane() and copy() use the pointers unchecked.
    if (format.channelCount == 0 || planes.size() != planeCountOf(format) ||
        std::find(planes.begin(), planes.end(), nullptr) != planes.end()) {
        return nullptr;
    }
    try {
        auto buffer = std::make_shared<PcmBuffer>(
            format, frameLength, std::vector<float*>(planes.begin(), planes.end()), nullptr);
        // The constructor leaves the length at 0.
        buffer->setFrameLength(frameLength);
        return buffer;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<PcmBuffer> PcmBuffer::copy() const {
    auto copy = create(format_, frameLength_);
    if (!copy) {
        return nullptr;
    }
    // Based on the length, since the copy's planes are only that long; samplesPerPlane() counts
    // the capacity and could run past them.
    const std::size_t samples =
        std::size_t{frameLength_} * (format_.interleaved ? format_.channelCount : 1);
    for (std::uint32_t i = 0; i < planeCount(); ++i) {
        std::memcpy(copy->plane(i), planes_[i], samples * sizeof(float));
    }
    copy->setFrameLength(frameLength_);
    return copy;
}

void PcmBuffer::setFrameLength(std::uint32_t frames) {
    frameLength_ = std::min(frames, frameCapacity_);
}

std::size_t PcmBuffer::samplesPerPlane() const {
    return std::size_t{frameCapacity_} * (format_.interleaved ? format_.channelCount : 1);
}

}  // namespace orvane::audio
