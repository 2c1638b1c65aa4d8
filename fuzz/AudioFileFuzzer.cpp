// Audio files as the reader meets them: any bytes, opened by path like a file the user picked,
// read to the end in blocks, then rewound and read again.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioFile.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// One in-memory file for the whole run, reached through /proc like any path.
int memoryFile() {
    static const int fd = memfd_create("orvane-fuzz-audio", MFD_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    return fd;
}

void readToEnd(orvane::audio::AudioFile& file, orvane::audio::PcmBuffer& buffer) {
    // A bound on frames keeps a tiny input that decodes to hours of audio from timing out.
    constexpr std::int64_t kMaxFrames = std::int64_t{1} << 24;
    std::int64_t frames = 0;
    while (frames < kMaxFrames && file.read(buffer).ok() && buffer.frameLength() > 0) {
        frames += buffer.frameLength();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FFmpeg's own messages about broken input would flood the log.
    av_log_set_level(AV_LOG_QUIET);
    // FFmpeg believes sizes in headers (a RIFF INFO chunk "of" 150 MB in a 400-byte file) and
    // allocates them before it reads; that is its memory, not the reader's, and with it the run
    // soon passes libFuzzer's limit. Such allocations fail here instead, as on a short machine.
    av_max_alloc(std::size_t{64} << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    auto opened = orvane::audio::AudioFile::openForReading("/proc/self/fd/" + std::to_string(fd));
    if (!opened) {
        return 0;
    }
    auto& file = *opened.value();
    auto buffer = orvane::audio::PcmBuffer::create(file.processingFormat(), 4096);
    if (!buffer) {
        return 0;
    }
    readToEnd(file, *buffer);
    if (file.setFramePosition(file.length() / 2).ok()) {
        readToEnd(file, *buffer);
    }
    (void)file.close();
    return 0;
}
