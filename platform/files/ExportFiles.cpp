/*
 * Supports writing a new file beside its destination and swapping it in by rename. Positioned
 * reads and writes fill the partial file, looping until the requested length is done or a real
 * error occurs, and report failure through errno values. Error text is then reworded so that it
 * speaks of the destination instead of the hidden partial file.
 */
#include "platform/files/ExportFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/files/PrivateFiles.h"
#include "platform/text/Uuid.h"

namespace orvane::files {

namespace {

Error posixError(int code, const std::string& what, const std::filesystem::path& path) {
    return Error{kPosixErrorDomain, code, what + " " + path.string() + ": " + std::strerror(code)};
}

}  // namespace

std::filesystem::path temporarySiblingPath(const std::filesystem::path& destination) {
    // Staying in the destination's folder keeps both names on one file system, which rename()
    // requires.
    return destination.parent_path() /
           ("." + destination.filename().string() + "." + Uuid::random().text() + ".part");
}

Status replaceWithCompleted(const std::filesystem::path& completed,
                            const std::filesystem::path& destination) {
    if (::rename(completed.c_str(), destination.c_str()) != 0) {
        // Saved first, because the clean-up below may change errno.
        const int code = errno;
        removeQuietly(completed);
        return posixError(code, "Could not replace", destination);
    }
    return success();
}

bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, bytes, size, offset);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                // A write of zero bytes sets no errno, so callers would otherwise report a stale
                // one.
                errno = EIO;
            }
            return false;
        }
        // With 10 bytes for offset 100, a first write of 6 leaves 4 to go at offset 106.
        bytes += put;
        size -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

std::optional<CopyFailure> copyBytes(int in, off_t inOffset, int out, off_t outOffset,
                                     std::uint64_t length) {
    // Reads and writes through one buffer of 1 MiB: on ext4 that copies from the page cache
    // faster than copy_file_range, which slows by half once the target offset is past the first
    // page, as it is for every piece joined after the first.
    constexpr std::size_t kBlock = 1 << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    while (length > 0) {
        // The minimum is taken in 64 bits before narrowing, so a huge length is not truncated. 2.5
        // MiB takes at least three rounds: 1, 1 and 0.5 MiB.
        const ssize_t got =
            ::pread(in, block.get(), static_cast<size_t>(std::min<std::uint64_t>(length, kBlock)),
                    inOffset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return CopyFailure{got == 0 ? EIO : errno, true};
        }
        if (!writeAllAt(out, block.get(), static_cast<std::size_t>(got), outOffset)) {
            return CopyFailure{errno, false};
        }
        inOffset += got;
        outOffset += got;
        length -= static_cast<std::uint64_t>(got);
    }
    return std::nullopt;
}

Error namingDestination(Error error, const std::filesystem::path& destination,
                        const std::filesystem::path& hidden) {
    const std::string named = destination.string();
    auto replaceAll = [&error](const std::string& what, const std::string& with) {
        // `hidden` is empty by default, and an empty search text matches at every position, so the
        // loop below would never end.
        if (what.empty()) {
            return;
        }
        // The search resumes after the inserted text, so a replacement that itself contains `what`
        // is not replaced again.
        for (auto at = error.description.find(what); at != std::string::npos;
             at = error.description.find(what, at + with.size())) {
            error.description.replace(at, what.size(), with);
        }
    };
    replaceAll(hidden.string(), named);
    replaceAll(hidden.filename().string(), destination.filename().string());
    // For /out/mix.wav, "Disk full" becomes "Could not save /out/mix.wav: Disk full", while a text
    // already holding the full path stays as it is.
    if (error.description.find(named) == std::string::npos) {
        error.description = "Could not save " + named + ": " + error.description;
    }
    return error;
}

Result<std::filesystem::path> createUniquePrivateDirectory(const std::filesystem::path& parent,
                                                           const std::string& prefix) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto folder = parent / (prefix + Uuid::random().text());
        // mkdir() fails if the name exists in any form, so success proves that this call made the
        // folder. Only a name collision is worth another attempt; other errors return at once.
        if (::mkdir(folder.c_str(), 0700) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            return posixError(errno, "Could not create the folder", folder);
        }
    }
    return posixError(EEXIST, "Could not create a unique folder in", parent);
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace orvane::files
