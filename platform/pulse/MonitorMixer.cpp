#include "platform/pulse/MonitorMixer.h"

#include <algorithm>

namespace orvane::pulse {

MonitorMixer::MonitorMixer(std::size_t primeFrames, std::size_t maxFrames)
    : primeFrames_(primeFrames), maxFrames_(std::max(maxFrames, primeFrames)) {}

void MonitorMixer::add(std::uint32_t stream) {
    Fifo& fifo = fifos_[stream];
    fifo.ring.assign(maxFrames_ * kChannels, 0.0f);
    fifo.head = fifo.size = 0;
    fifo.primed = false;
}

void MonitorMixer::remove(std::uint32_t stream) {
    fifos_.erase(stream);
}

void MonitorMixer::drop(Fifo& fifo, std::size_t frames) {
    fifo.head = (fifo.head + frames) % maxFrames_;
    fifo.size -= frames;
}

void MonitorMixer::push(std::uint32_t stream, const float* samples, std::size_t frames) {
    auto found = fifos_.find(stream);
    if (found == fifos_.end()) {
        return;
    }
    Fifo& fifo = found->second;
    if (frames > maxFrames_) {
        if (samples) {
            samples += (frames - maxFrames_) * kChannels;
        }
        frames = maxFrames_;
    }
    if (fifo.size + frames > maxFrames_) {
        drop(fifo, fifo.size + frames - maxFrames_);
    }
    std::size_t tail = (fifo.head + fifo.size) % maxFrames_;
    for (std::size_t i = 0; i < frames; ++i) {
        for (unsigned c = 0; c < kChannels; ++c) {
            fifo.ring[tail * kChannels + c] = samples ? samples[i * kChannels + c] : 0.0f;
        }
        tail = (tail + 1) % maxFrames_;
    }
    fifo.size += frames;
}

void MonitorMixer::mix(std::size_t frames, float* out) {
    std::fill(out, out + frames * kChannels, 0.0f);
    for (auto& [stream, fifo] : fifos_) {
        if (!fifo.primed && fifo.size >= std::max(primeFrames_, std::size_t{1})) {
            fifo.primed = true;
        }
        if (!fifo.primed) {
            continue;
        }
        const std::size_t take = std::min(frames, fifo.size);
        std::size_t at = fifo.head;
        for (std::size_t i = 0; i < take; ++i) {
            for (unsigned c = 0; c < kChannels; ++c) {
                out[i * kChannels + c] += fifo.ring[at * kChannels + c];
            }
            at = (at + 1) % maxFrames_;
        }
        drop(fifo, take);
        if (take < frames) {
            fifo.primed = false;
        }
    }
}

}  // namespace orvane::pulse
