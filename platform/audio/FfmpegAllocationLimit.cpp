#include "platform/audio/FfmpegAllocationLimit.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <set>
#include <utility>

extern "C" {
#include <libavutil/mem.h>
}

namespace orvane::audio::ffmpeg {
namespace {

// Index and table entries per byte of file: a packet takes at least a few bytes of the file
// and costs FFmpeg's index about 24 bytes.
constexpr std::uintmax_t kBytesPerFileByte = 8;

struct Allowances {
    std::mutex mutex;
    std::multiset<std::size_t> held;

    // Called with the mutex held. With none held, and never above it, FFmpeg's own default.
    void apply() {
        av_max_alloc(held.empty() ? INT_MAX : std::min<std::size_t>(*held.rbegin(), INT_MAX));
    }
};

Allowances& allowances() {
    static Allowances* instance = new Allowances;  // never destroyed: files may close at exit
    return *instance;
}

}  // namespace

AllocationAllowance AllocationAllowance::forReading(std::uintmax_t fileBytes) {
    const std::uintmax_t limit = INT_MAX;
    const std::uintmax_t tables =
        std::min(fileBytes, limit / kBytesPerFileByte) * kBytesPerFileByte;
    return AllocationAllowance(static_cast<std::size_t>(std::min(limit, kFloorBytes + tables)));
}

AllocationAllowance AllocationAllowance::forWriting() {
    return AllocationAllowance(kFloorBytes);
}

AllocationAllowance::AllocationAllowance(std::size_t bytes) : bytes_(bytes) {
    Allowances& all = allowances();
    std::lock_guard lock(all.mutex);
    all.held.insert(bytes_);
    all.apply();
}

AllocationAllowance::AllocationAllowance(AllocationAllowance&& other) noexcept
    : bytes_(std::exchange(other.bytes_, 0)) {}

AllocationAllowance::~AllocationAllowance() {
    if (bytes_ == 0) {
        return;
    }
    Allowances& all = allowances();
    std::lock_guard lock(all.mutex);
    all.held.erase(all.held.find(bytes_));
    all.apply();
}

void AllocationAllowance::grow(std::size_t bytes) {
    if (bytes <= bytes_ || bytes_ == 0) {
        return;
    }
    Allowances& all = allowances();
    std::lock_guard lock(all.mutex);
    all.held.erase(all.held.find(bytes_));
    bytes_ = bytes;
    all.held.insert(bytes_);
    all.apply();
}

}  // namespace orvane::audio::ffmpeg
