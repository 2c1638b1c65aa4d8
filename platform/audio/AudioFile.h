#pragma once
// Audio files. Reading opens any common format FFmpeg knows (WAV, FLAC, MP3, M4A/AAC, OGG, ...)
// and delivers float samples, one plane per channel, at the file's own rate. Writing makes a
// 16-bit PCM WAV (samples scaled by 32768 and saturated, never wrapped; a file that would pass
// the 4 GiB RIFF limit fails instead) or an M4A (AAC in MPEG-4, FFmpeg's AAC encoder at its
// default settings).
//
//   auto file = audio::AudioFile::openForReading(path);
//   if (!file) return file.error();
//   auto buffer = audio::PcmBuffer::create(file.value()->processingFormat(), 65536);
//   while (file.value()->read(*buffer).ok() && buffer->frameLength() > 0) { ... }
//
//   auto out = audio::AudioFile::openForWriting(path, audio::AudioFileSettings::wav16(48000, 1));
//   out.value()->write(*buffer);
//   out.value()->close();   // completes the file; a destructor closes too but loses the error
//
// Threads: a file is not synchronised; use each from one thread or serial queue.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane::audio {

enum class AudioFileType { wavPcm16, m4aAac };

// What to write: container and encoding, rate and channel count, and the permissions a new
// file is created with (before the umask).
struct AudioFileSettings {
    AudioFileType fileType = AudioFileType::wavPcm16;
    double sampleRate = 48000;
    std::uint32_t channelCount = 1;
    unsigned permissions = 0666;

    // Linear PCM, 16-bit signed integer, little-endian, interleaved.
    static AudioFileSettings wav16(double sampleRate, std::uint32_t channelCount) {
        return {AudioFileType::wavPcm16, sampleRate, channelCount};
    }
    static AudioFileSettings m4a(double sampleRate, std::uint32_t channelCount) {
        return {AudioFileType::m4aAac, sampleRate, channelCount};
    }
};

class AudioFile {
  public:
    // The caller owns the results. Failures carry the reason (domain "OrvaneAudio").
    static Result<std::unique_ptr<AudioFile>> openForReading(const std::filesystem::path& path);
    // Creates or truncates the file. Buffers written must be in `processingFormat()`: float at
    // the settings' rate and channel count, interleaved when `interleaved` is set.
    static Result<std::unique_ptr<AudioFile>> openForWriting(const std::filesystem::path& path,
                                                             const AudioFileSettings& settings,
                                                             bool interleaved = false);
    virtual ~AudioFile() = default;

    // Frames per read block in `format`: `preferred` for up to two channels, fewer for more, so
    // a block never costs more than a stereo one (a header of a few bytes may state 512
    // channels), and fewer again when the block is to be resampled up to `convertedRate`, so
    // its output stays a block's worth (a header may state 1 Hz). At least one frame.
    static std::uint32_t blockFrames(const AudioFormat& format, std::uint32_t preferred,
                                     double convertedRate = 0);

    // The file's own format (for a 16-bit WAV: its rate and channels) and the float format
    // buffers are read into or written from.
    virtual const AudioFormat& fileFormat() const = 0;
    virtual const AudioFormat& processingFormat() const = 0;
    // Frames in the file. Exact for PCM files and for files being written (counting samples a
    // writer still holds back; after a failed write or close, only those that reached the
    // file); for compressed files the container's figure, so reads may end a little before or
    // after it.
    virtual std::int64_t length() const = 0;
    // The next frame read (reading) or the frames written so far (writing).
    virtual std::int64_t framePosition() const = 0;
    // Reading only: moves the read position; reads then start exactly there.
    virtual Status setFramePosition(std::int64_t frame) = 0;

    // Reads up to the buffer's capacity (or `frameCount`, whichever is less) from the position
    // into the buffer, from its start, setting its frame length; 0 frames at the end of the file.
    // The buffer must be in the processing format.
    Status read(PcmBuffer& buffer) { return read(buffer, buffer.frameCapacity()); }
    virtual Status read(PcmBuffer& buffer, std::uint32_t frameCount) = 0;
    // Writes the buffer's frames (up to its frame length).
    virtual Status write(const PcmBuffer& buffer) = 0;
    // Completes a file being written (WAV sizes, M4A trailer) and releases it; later calls do
    // nothing. For reading it only releases the file.
    virtual Status close() = 0;
};

}  // namespace orvane::audio
