// A 16-bit PCM WAV writer: a 44-byte header whose sizes are filled in at close, and samples
// scaled by 32768 with saturation, so reading back (dividing by 32768) is exact. Samples are held
// back until 64 KiB are due, and at close.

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
#include "platform/audio/WavHeader.h"
#include "platform/files/ExportFiles.h"

namespace orvane::audio::detail {

namespace {

// Samples are written from memory as they stand, so they must already be little-endian.
static_assert(std::endian::native == std::endian::little);

Error systemError(AudioErrorCode code, const std::string& what, int error) {
    return audioError(code, what + ": " + std::strerror(error));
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
        const auto header =
            pcm16WavHeader(static_cast<std::uint32_t>(std::lround(file_.sampleRate)),
                           file_.channelCount, dataBytes());
        if (!files::writeAllAt(fd_, header.data(), header.size(), 0)) {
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
        const std::size_t start = pending_.size();
        pending_.resize(start + std::size_t{frames} * channels);
        std::int16_t* out = pending_.data() + start;
        if (processing_.interleaved || channels == 1) {
            const float* in = buffer.plane(0);
            std::transform(in, in + std::size_t{frames} * channels, out, int16FromFloat);
        } else {
            for (std::uint32_t c = 0; c < channels; ++c) {
                const float* in = buffer.plane(c);
                for (std::uint32_t f = 0; f < frames; ++f) {
                    out[std::size_t{f} * channels + c] = int16FromFloat(in[f]);
                }
            }
        }
        frames_ += frames;
        return pending_.size() * 2 >= kFlushBytes ? flush() : success();
    }

    Status close() override {
        if (fd_ < 0) {
            return success();
        }
        Status flushed = flush();
        Status header = writeHeader();
        if (!header) {
            frames_ = 0;  // a file without its sizes holds nothing readable
        }
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && header.ok()) {
            header =
                systemError(AudioErrorCode::fileWriteFailed, "Could not close the WAV file", errno);
        }
        return flushed ? header : flushed;
    }

  private:
    std::uint64_t dataBytes() const {
        return static_cast<std::uint64_t>(frames_) * file_.channelCount * 2;
    }

    // Writes the samples held back. On failure they are dropped, so the file's length counts
    // only what reached it.
    Status flush() {
        if (pending_.empty()) {
            return success();
        }
        const std::size_t pendingBytes = pending_.size() * 2;
        const auto at = static_cast<off_t>(kPcm16WavHeaderBytes + dataBytes() - pendingBytes);
        const bool written = files::writeAllAt(fd_, pending_.data(), pendingBytes, at);
        const int error = errno;
        const auto pendingFrames = static_cast<std::int64_t>(pending_.size() / file_.channelCount);
        pending_.clear();
        if (!written) {
            frames_ -= pendingFrames;
            // What did get in past that stays out, so the file is whole as its header says.
            (void)::ftruncate(fd_, at);
            return systemError(AudioErrorCode::fileWriteFailed, "Could not write audio samples",
                               error);
        }
        return success();
    }

    // Samples are written in blocks of about this size rather than a buffer at a time: fewer
    // calls while recording, and a file the kernel keeps in large pages, which it copies and
    // reads back faster.
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    int fd_;
    AudioFormat processing_;
    AudioFormat file_;
    std::uint64_t maxDataBytes_;
    std::int64_t frames_ = 0;  // written and held back
    std::vector<std::int16_t> pending_;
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
    return openWavWriterLimited(path, processingFormat, permissions, kPcm16WavMaxDataBytes);
}

Result<std::unique_ptr<AudioFile>> openWavWriterForTesting(const std::filesystem::path& path,
                                                           const AudioFormat& processingFormat,
                                                           std::uint64_t maxDataBytes) {
    return openWavWriterLimited(path, processingFormat, 0600, maxDataBytes);
}

}  // namespace orvane::audio::detail
