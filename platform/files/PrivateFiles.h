#pragma once
// Reading and writing files that hold the user's data: private folders and atomic replacement.
// Any thread; calls on different paths are independent, and two calls that write one path at
// the same time leave one whole version of it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane::files {

// Failures of the operating system: errno as the code. Callers and tests match on this domain
// name, so it is kept as it is.
inline constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";

// Creates the folder (and missing parents) so that it is 0700 and owned by this user; an
// existing folder of ours that lets others in is narrowed to 0700. Fails when the path is not a
// folder or belongs to someone else.
Status ensurePrivateDirectory(const std::filesystem::path& folder);

// Replaces `file` with `contents` so that a reader sees either the old file or the whole new
// one, never a part: a temporary file beside it is written, flushed to disk, given `mode` and
// renamed over `file`, then the folder is flushed. On failure the temporary file is removed and
// `file` is unchanged. The folder must exist.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           mode_t mode = 0600);

// The whole file. A missing file fails with code ENOENT, so callers can tell it from others; one
// that is not a regular file (a folder, a pipe) fails with EINVAL without waiting on it, and one
// past `limit` bytes fails with EFBIG without being read whole.
Result<std::string> readWholeFile(const std::filesystem::path& file,
                                  std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace orvane::files
