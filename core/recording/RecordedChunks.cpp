/*
 * Joins sealed chunk files into one WAV, and feeds their samples block by block to a callback. A
 * merge first opens and checks the chunks. If their headers match exactly, the sample bytes are
 * copied behind one new header; if not, the chunks are decoded and written again through the same
 * block reader that other callers use. Both ways build a temporary file beside the destination,
 * which takes the destination's place only after the join has succeeded.
 */
#include "core/recording/RecordedChunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/recording/AudioExportError.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/WavHeader.h"
#include "platform/files/ExportFiles.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"

namespace orvane {

namespace {

// Part of the byte-for-byte header check below: if these differ from what the recorder writes, no
// chunk matches and each merge takes the decoding path.
constexpr std::uint32_t kSampleRate = 48000;
constexpr std::uint32_t kChannels = 1;

// The join's own errors; mergeRecordedChunks() puts the destination in front.
Error saveError(int code) {
    return Error{files::kPosixErrorDomain, code, std::strerror(code)};
}

// Worded apart from saveError() because the merge puts the destination's name in front: without
// it, a failed read would look like a failed write to the destination.
Error recordingUnreadable(int code) {
    return Error{files::kPosixErrorDomain, code,
                 std::string("the recording could not be read (") + std::strerror(code) + ")"};
}

// The descriptor stays open from the check to the copy, so the bytes copied come from the very
// file whose header was compared.
struct OpenChunk {
    files::FileDescriptor file;
    std::uint64_t dataBytes = 0;
};

// The chunks opened, each with its sample bytes, when every one of them is exactly what the
// recorder writes: its own 44-byte header for the bytes that follow. Nothing otherwise (a chunk
// from another writer, or one cut short), and the caller decodes instead. A chunk that cannot be
// opened sets `failure`.
std::optional<std::vector<OpenChunk>> openOwnChunks(
    const std::vector<std::filesystem::path>& chunks, std::optional<Error>& failure) {
    std::vector<OpenChunk> opened;
    opened.reserve(chunks.size());
    for (const auto& chunk : chunks) {
        files::FileDescriptor file(::open(chunk.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat info {};
        // Only a failed open or fstat sets `failure` and ends the merge. The later returns leave
        // it empty, which sends the chunks to the decoder.
        if (!file.valid() || ::fstat(file.get(), &info) != 0) {
            failure = recordingUnreadable(errno);
            return std::nullopt;
        }
        // Must come before the subtraction, which is unsigned and would wrap for a file shorter
        // than its header. A file of 96044 bytes gives 96000 sample bytes, one second of audio.
        if (info.st_size < static_cast<off_t>(audio::kPcm16WavHeaderBytes)) {
            return std::nullopt;
        }
        const auto dataBytes =
            static_cast<std::uint64_t>(info.st_size) - audio::kPcm16WavHeaderBytes;
        if (dataBytes > audio::kPcm16WavMaxDataBytes) {
            return std::nullopt;
        }
        std::array<std::uint8_t, audio::kPcm16WavHeaderBytes> header{};
        // The whole header is compared, sizes included, so a chunk whose header states another
        // length than the file has is not copied. A failed or short read also falls back to
        // decoding.
        if (::pread(file.get(), header.data(), header.size(), 0) !=
                static_cast<ssize_t>(header.size()) ||
            header != audio::pcm16WavHeader(kSampleRate, kChannels, dataBytes)) {
            return std::nullopt;
        }
        opened.push_back({std::move(file), dataBytes});
    }
    return opened;
}

// One header for the sum of the chunks' samples, then each chunk's sample bytes in order.
Status joinByCopy(const std::vector<OpenChunk>& chunks, const std::filesystem::path& partial) {
    // Chunks of 96000 and 48000 bytes give one header for 144000; their samples land at offsets 44
    // and 96044.
    std::uint64_t total = 0;
    for (const auto& chunk : chunks) {
        total += chunk.dataBytes;
    }
    // Each chunk passed this limit alone, but their sum may not. Checked before the output is
    // created, so nothing is written in that case.
    if (total > audio::kPcm16WavMaxDataBytes) {
        return audio::audioError(audio::AudioErrorCode::fileTooLarge,
                                 "the WAV file would pass its 4 GiB size limit.");
    }
    // O_EXCL makes the open fail if the name is already taken, so an existing file is not
    // overwritten.
    files::FileDescriptor out(
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.valid()) {
        return saveError(errno);
    }
    const auto header = audio::pcm16WavHeader(kSampleRate, kChannels, total);
    if (!files::writeAllAt(out.get(), header.data(), header.size(), 0)) {
        return saveError(errno);
    }
    off_t at = audio::kPcm16WavHeaderBytes;
    for (const auto& chunk : chunks) {
        if (auto failed = files::copyBytes(chunk.file.get(), audio::kPcm16WavHeaderBytes, out.get(),
                                           at, chunk.dataBytes)) {
            // The copy reports which side failed, so a bad chunk is not described as a full or
            // unwritable destination.
            return failed->reading ? recordingUnreadable(failed->error) : saveError(failed->error);
        }
        at += static_cast<off_t>(chunk.dataBytes);
    }
    // Closing can still report a write error, so its result counts before the file may replace the
    // destination.
    if (out.close() != 0) {
        return saveError(errno);
    }
    return success();
}

// Decodes every chunk and writes its samples again: for chunks the recorder did not write as
// they stand.
Status joinByDecoding(const std::vector<std::filesystem::path>& chunks,
                      const std::filesystem::path& partial, std::uint32_t blockFrames) {
    auto writer = audio::AudioFile::openForWriting(
        partial, audio::AudioFileSettings::wav16(kSampleRate, kChannels));
    if (!writer) {
        return writer.error();
    }
    auto& file = *writer.value();
    if (Status merged = readRecordedChunks(chunks, blockFrames,
                                           [&](const auto& block) { return file.write(block); });
        !merged) {
        return merged;
    }
    // The close status is part of the result: a file that could not be completed must not replace
    // the destination.
    return file.close();
}

}  // namespace

// One buffer is allocated and refilled for each block, so `write` must use the samples before it
// returns. The first error, from reading or from `write`, ends the loop and is returned.
Status readRecordedChunks(const std::vector<std::filesystem::path>& chunks,
                          std::uint32_t blockFrames,
                          const std::function<Status(const audio::PcmBuffer&)>& write) {
    const audio::AudioFormat format{kSampleRate, kChannels, audio::CommonFormat::float32, false};
    auto buffer = audio::PcmBuffer::create(format, blockFrames);
    if (!buffer) {
        return AudioExportError::exportSessionFailed("Failed to allocate PCM buffer.");
    }
    for (const auto& chunk : chunks) {
        auto reader = audio::AudioFile::openForReading(chunk);
        if (!reader) {
            // The chunk's name means nothing to the user.
            Error error = reader.error();
            if (auto at = error.description.find(chunk.filename().string());
                at != std::string::npos) {
                error.description.replace(at, chunk.filename().string().size(),
                                          "the recorded audio");
            }
            return error;
        }
        while (reader.value()->framePosition() < reader.value()->length()) {
            // Cleared first so that the length tested after the read belongs to this block and not
            // to the one before.
            buffer->setFrameLength(0);
            if (Status read = reader.value()->read(*buffer); !read) {
                return read;
            }
            // A read that gives no frames although the position is still short of the length would
            // otherwise repeat forever.
            if (buffer->frameLength() == 0) {
                break;
            }
            if (Status written = write(*buffer); !written) {
                return written;
            }
        }
    }
    return success();
}

Status mergeRecordedChunks(const std::vector<std::filesystem::path>& chunks,
                           const std::filesystem::path& destination, std::uint32_t blockFrames) {
    const auto partial = files::temporarySiblingPath(destination);
    Status merged = success();
    // Tells apart the two reasons for getting no opened chunks: set, a chunk could not be opened
    // and the merge fails; empty, the chunks only need decoding.
    std::optional<Error> unreadable;
    if (auto own = openOwnChunks(chunks, unreadable)) {
        merged = joinByCopy(*own, partial);
    } else if (unreadable) {
        merged = *unreadable;
    } else {
        merged = joinByDecoding(chunks, partial, blockFrames);
    }
    // The half-built file is removed here, so a failed join leaves the old destination as it was.
    if (!merged) {
        files::removeQuietly(partial);
        return files::namingDestination(merged.error(), destination, partial);
    }
    Status replaced = files::replaceWithCompleted(partial, destination);
    return replaced ? replaced : files::namingDestination(replaced.error(), destination, partial);
}

}  // namespace orvane
