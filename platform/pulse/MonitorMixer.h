#pragma once
// Sums the recorded playback streams into one interleaved stereo mix, paced by the caller: each
// mix() takes the frames one clock cycle brought. Single-threaded (the sound server's loop
// thread); allocates only when a stream is added or a cycle is longer than any before.
//
// Each stream has its own FIFO. A stream joins the mix once it holds `primeFrames`, which absorbs
// the order in which the clock and the streams arrive within one server cycle; an underrun pads
// with silence and primes again. A stream on another sink's clock drifts: beyond `maxFrames` the
// oldest frames are dropped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace orvane::pulse {

class MonitorMixer {
  public:
    static constexpr unsigned kChannels = 2;

    MonitorMixer(std::size_t primeFrames, std::size_t maxFrames);

    void add(std::uint32_t stream);
    void remove(std::uint32_t stream);
    bool contains(std::uint32_t stream) const { return fifos_.count(stream) != 0; }
    // Appends interleaved stereo frames; null `samples` appends silence (a hole).
    void push(std::uint32_t stream, const float* samples, std::size_t frames);
    // Writes `frames` mixed frames to `out` (interleaved stereo).
    void mix(std::size_t frames, float* out);

  private:
    struct Fifo {
        std::vector<float> ring;  // maxFrames * kChannels samples
        std::size_t head = 0;     // first queued frame
        std::size_t size = 0;     // queued frames
        bool primed = false;
    };
    void drop(Fifo& fifo, std::size_t frames);

    std::size_t primeFrames_;
    std::size_t maxFrames_;
    std::map<std::uint32_t, Fifo> fifos_;
};

}  // namespace orvane::pulse
