#pragma once
// FFmpeg believes the sizes file headers state and allocates them before it reads (a 250-byte
// WAV whose tag "holds" 2 GB). Its one guard, the largest single allocation it makes, is
// process-wide, so every FFmpeg reader and writer holds an allowance of what it can really need
// and the guard is the largest allowance held. Internal to platform/audio; any thread.

#include <cstddef>
#include <cstdint>

namespace orvane::audio::ffmpeg {

class AllocationAllowance {
  public:
    // Room for the blocks a reader of a file this size needs (its tables are never larger than
    // a few times the file).
    static AllocationAllowance forReading(std::uintmax_t fileBytes);
    // Room for a writer's first blocks; grow() as its tables grow.
    static AllocationAllowance forWriting();

    AllocationAllowance(AllocationAllowance&& other) noexcept;
    AllocationAllowance& operator=(AllocationAllowance&&) = delete;
    ~AllocationAllowance();

    // Raises this allowance (never lowers it).
    void grow(std::size_t bytes);

    // Every block FFmpeg needs whatever the input: decoded frames, packets, filters.
    static constexpr std::size_t kFloorBytes = std::size_t{16} << 20;

  private:
    explicit AllocationAllowance(std::size_t bytes);
    std::size_t bytes_;  // 0: moved from
};

}  // namespace orvane::audio::ffmpeg
