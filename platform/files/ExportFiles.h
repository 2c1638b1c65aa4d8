#pragma once
// Building a file the user asked for without risking the one already there: the new file is made
// beside the destination under a hidden temporary name and renamed over it only when complete.
// Also unique private working folders. Any thread; independent calls do not interfere.
//
//   auto partial = files::temporarySiblingPath(destination);
//   Status written = writeEverything(partial);
//   if (!written) { files::removeQuietly(partial); return written; }
//   return files::replaceWithCompleted(partial, destination);

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Result.h"

namespace orvane::files {

// A fresh, hidden name in the destination's folder: "." + name + "." + UUID + ".part".
std::filesystem::path temporarySiblingPath(const std::filesystem::path& destination);

// Renames `completed` over `destination` (a file there is replaced; a folder is not). On failure
// `completed` is removed and `destination` is left as it was.
Status replaceWithCompleted(const std::filesystem::path& completed,
                            const std::filesystem::path& destination);

// Writes all `size` bytes at `offset`, leaving the descriptor's position alone, through short
// writes and interruptions. False with errno set when a write fails (EIO when it writes nothing).
bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset);

// Copies `length` bytes from `in` at `inOffset` to `out` at `outOffset`, leaving both
// descriptors' positions alone.
// Gives nothing on success, else errno and whether it came from reading; a source that ends
// early is a read failure (EIO).
struct CopyFailure {
    int error = 0;
    bool reading = false;
};
std::optional<CopyFailure> copyBytes(int in, off_t inOffset, int out, off_t outOffset,
                                     std::uint64_t length);

// `error` as the user of an export reads it: `hidden` (the partial file beside the destination)
// is named as the destination, and a description that names no destination gets "Could not save
// <destination>: " in front.
Error namingDestination(Error error, const std::filesystem::path& destination,
                        const std::filesystem::path& hidden = {});

// Creates `parent`/`prefix`<UUID>, a folder no one else has used, with mode 0700. Fails when the
// parent is missing or not writable.
Result<std::filesystem::path> createUniquePrivateDirectory(const std::filesystem::path& parent,
                                                           const std::string& prefix);

// Removes a file, ignoring failure (a clean-up that may find nothing to do).
void removeQuietly(const std::filesystem::path& file);

}  // namespace orvane::files
