// A 16-bit PCM WAV writer: a 44-byte header whose sizes are filled in at close, and samples
// scaled by 32768 with saturation, so reading back (dividing by 32768) is exact.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileBackends.h"
#include "platform/audio/Int16Samples.h"

namespace orvane::audio::detail {

namespace {

// Samples are written from memory as they stand, so they must already be little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

void putLE(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Error systemError(AudioErrorCode code, const std::string& what, int error) {
    return audioError(code, what + ": " + std::strerror(error));
}

bool writeAll(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

class WavFileWriter final : public AudioFile {
  public:
    WavFileWriter(int fd, const AudioFormat& processing, std::uint64_t maxDataBytes)
        : fd_(fd), processing_(processing), file_(processing), maxDataBytes_(maxDataBytes) {
        file_.interleaved = true;
    }
    ~WavFileWriter() override { (void)close(); }

    const AudioFormat& fileFormat() const override { return file_; }
    const AudioFormat& processingFormat() const override { return processing_; }
    std::int64_t length() const override { return frames_; }
    std::int64_t framePosition() const override { return frames_; }
    Status setFramePosition(std::int64_t) override { return notReadable(); }
    Status read(PcmBuffer&, std::uint32_t) override { return notReadable(); }

    Status writeHeader() {
        std::uint8_t header[kHeaderBytes] = {};
        const std::uint32_t channels = file_.channelCount;
        const auto rate = static_cast<std::uint32_t>(std::lround(file_.sampleRate));
        const std::uint64_t data = dataBytes();
        std::memcpy(header, "RIFF", 4);
        putLE(header + 4, static_cast<std::uint32_t>(36 + data), 4);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        putLE(header + 16, 16, 4);  // fmt chunk size
        putLE(header + 20, 1, 2);   // PCM
        putLE(header + 22, channels, 2);
        putLE(header + 24, rate, 4);
        putLE(header + 28, rate * channels * 2, 4);  // byte rate
        putLE(header + 32, channels * 2, 2);         // block align
        putLE(header + 34, 16, 2);                   // bits per sample
        std::memcpy(header + 36, "data", 4);
        putLE(header + 40, static_cast<std::uint32_t>(data), 4);
        if (!writeAll(fd_, header, sizeof header, 0)) {
            return systemError(AudioErrorCode::fileWriteFailed, "Could not write the WAV header",
                               errno);
        }
        return success();
    }

    Status write(const PcmBuffer& buffer) override {
        if (fd_ < 0) {
            return notWritable();
        }
        if (buffer.format() != processing_) {
            return bufferFormatMismatch(processing_);
        }
        const std::uint32_t frames = buffer.frameLength();
        const std::uint32_t channels = processing_.channelCount;
        if (dataBytes() + std::uint64_t{frames} * channels * 2 > maxDataBytes_) {
            return audioError(AudioErrorCode::fileTooLarge,
                              "The WAV file would pass its 4 GiB size limit.");
        }
        samples_.resize(std::size_t{frames} * channels);
        if (processing_.interleaved || channels == 1) {
            const float* in = buffer.plane(0);
            std::transform(in, in + samples_.size(), samples_.begin(), int16FromFloat);
        } else {
            for (std::uint32_t c = 0; c < channels; ++c) {
                const float* in = buffer.plane(c);
                for (std::uint32_t f = 0; f < frames; ++f) {
                    samples_[std::size_t{f} * channels + c] = int16FromFloat(in[f]);
                }
            }
        }
        if (!writeAll(fd_, samples_.data(), samples_.size() * 2,
                      static_cast<off_t>(kHeaderBytes + dataBytes()))) {
            return systemError(AudioErrorCode::fileWriteFailed, "Could not write audio samples",
                               errno);
        }
        frames_ += frames;
        return success();
    }

    Status close() override {
        if (fd_ < 0) {
            return success();
        }
        Status header = writeHeader();
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && header.ok()) {
            return systemError(AudioErrorCode::fileWriteFailed, "Could not close the WAV file",
                               errno);
        }
        return header;
    }

  private:
    std::uint64_t dataBytes() const {
        return static_cast<std::uint64_t>(frames_) * file_.channelCount * 2;
    }

    int fd_;
    AudioFormat processing_;
    AudioFormat file_;
    std::uint64_t maxDataBytes_;
    std::int64_t frames_ = 0;
    std::vector<std::int16_t> samples_;
};

}  // namespace

namespace {
Result<std::unique_ptr<AudioFile>> openWavWriterLimited(const std::filesystem::path& path,
                                                        const AudioFormat& processingFormat,
                                                        unsigned permissions,
                                                        std::uint64_t maxDataBytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0) {
        return systemError(AudioErrorCode::fileOpenFailed,
                           "Could not create " + path.filename().string(), errno);
    }
    auto writer = std::make_unique<WavFileWriter>(fd, processingFormat, maxDataBytes);
    if (Status header = writer->writeHeader(); !header) {
        return header.error();
    }
    return std::unique_ptr<AudioFile>(std::move(writer));
}
}  // namespace

Result<std::unique_ptr<AudioFile>> openWavWriter(const std::filesystem::path& path,
                                                 const AudioFormat& processingFormat,
                                                 unsigned permissions) {
    return openWavWriterLimited(path, processingFormat, permissions, kMaxDataBytes);
}

Result<std::unique_ptr<AudioFile>> openWavWriterForTesting(const std::filesystem::path& path,
                                                           const AudioFormat& processingFormat,
                                                           std::uint64_t maxDataBytes) {
    return openWavWriterLimited(path, processingFormat, 0600, maxDataBytes);
}

}  // namespace orvane::audio::detail
