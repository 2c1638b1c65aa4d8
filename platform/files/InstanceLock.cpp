#include "platform/files/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/PrivateFiles.h"

namespace orvane::files {

Result<InstanceLock> InstanceLock::tryAcquire(const std::filesystem::path& folder,
                                              const std::filesystem::path& name) {
    // A link in the folder's place (planted where others may write, as in /tmp) would put the
    // lock, and the socket beside it, wherever it points.
    std::error_code ignored;
    if (std::filesystem::is_symlink(folder, ignored)) {
        return Error{kPosixErrorDomain, ELOOP,
                     "Could not use " + folder.string() + ": it is a link"};
    }
    if (Status made = ensurePrivateDirectory(folder); !made) {
        return made.error();
    }
    const std::filesystem::path file = folder / name;
    FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        const int error = errno;
        return Error{kPosixErrorDomain, error,
                     "Could not open the lock file " + file.string() + ": " + std::strerror(error)};
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            return InstanceLock();
        }
        return Error{kPosixErrorDomain, error,
                     "Could not lock " + file.string() + ": " + std::strerror(error)};
    }
    return InstanceLock(std::move(fd));
}

}  // namespace orvane::files
