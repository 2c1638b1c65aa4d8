/*
 * Keeps a fixed-length ring of stereo frames per stream and adds the primed ones together on
 * demand. Pushing writes at the tail and discards the oldest frames when the ring is full; mixing
 * reads from the head and removes what it read. Positions and sizes count frames, and are
 * multiplied by the channel count only to address samples.
 */
#include "platform/pulse/MonitorMixer.h"

#include <algorithm>

namespace orvane::pulse {

// The limit is raised to the priming level if it is lower; otherwise a ring could never hold
// enough to join the mix.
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
    // Of a push longer than the ring only the newest frames are kept, which also ensures that the
    // drop below never exceeds what is queued.
    if (frames > maxFrames_) {
        if (samples) {
            samples += (frames - maxFrames_) * kChannels;
        }
        frames = maxFrames_;
    }
    // With room for 9600 frames, 9000 queued and 960 arriving, the oldest 360 go and the ring ends
    // up full.
    if (fifo.size + frames > maxFrames_) {
        drop(fifo, fifo.size + frames - maxFrames_);
    }
    // The free space runs from the tail to the end of the ring, then from its start.
    std::size_t tail = (fifo.head + fifo.size) % maxFrames_;
    for (std::size_t left = frames; left > 0;) {
        const std::size_t run = std::min(left, maxFrames_ - tail);
        float* to = fifo.ring.data() + tail * kChannels;
        if (samples) {
            std::copy_n(samples, run * kChannels, to);
            samples += run * kChannels;
        } else {
            std::fill_n(to, run * kChannels, 0.0f);
        }
        left -= run;
        tail = (tail + run) % maxFrames_;
    }
    fifo.size += frames;
}

void MonitorMixer::mix(std::size_t frames, float* out) {
    std::fill(out, out + frames * kChannels, 0.0f);
    for (auto& [stream, fifo] : fifos_) {
        // The floor of 1 keeps an empty ring from priming when primeFrames_ is 0.
        if (!fifo.primed && fifo.size >= std::max(primeFrames_, std::size_t{1})) {
            fifo.primed = true;
        }
        if (!fifo.primed) {
            continue;
        }
        const std::size_t take = std::min(frames, fifo.size);
        // The queued frames run from the head to the end of the ring, then from its start.
        float* to = out;
        std::size_t at = fifo.head;
        for (std::size_t left = take; left > 0;) {
            const std::size_t run = std::min(left, maxFrames_ - at);
            const float* from = fifo.ring.data() + at * kChannels;
            for (std::size_t i = 0; i < run * kChannels; ++i) {
                to[i] += from[i];
            }
            to += run * kChannels;
            left -= run;
            at = (at + run) % maxFrames_;
        }
        drop(fifo, take);
        // The ring is now empty; the rest of this stream's share stays at the zeros written at the
        // top.
        if (take < frames) {
            fifo.primed = false;
        }
    }
}

}  // namespace orvane::pulse
