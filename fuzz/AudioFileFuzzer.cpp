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
    while (file.read(buffer).ok() && buffer.frameLength() > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FFmpeg's own messages about broken input would flood the log.
    av_log_set_level(AV_LOG_QUIET);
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
