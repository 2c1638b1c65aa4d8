#include "platform/files/ExportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/PrivateFiles.h"
#include "platform/text/Uuid.h"

namespace orvane::files {

namespace {

Error posixError(int code, const std::string& what, const std::filesystem::path& path) {
    return Error{kPosixErrorDomain, code, what + " " + path.string() + ": " + std::strerror(code)};
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

std::filesystem::path temporarySiblingPath(const std::filesystem::path& destination) {
    return destination.parent_path() /
           ("." + destination.filename().string() + "." + Uuid::random().text() + ".part");
}

Status replaceWithCompleted(const std::filesystem::path& completed,
                            const std::filesystem::path& destination) {
    if (::rename(completed.c_str(), destination.c_str()) != 0) {
        const int code = errno;
        removeQuietly(completed);
        return posixError(code, "Could not replace", destination);
    }
    return success();
}

Status copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to) {
    Descriptor in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        return posixError(errno, "Could not open", from);
    }
    Descriptor out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.fd < 0) {
        return posixError(errno, "Could not create", to);
    }
    for (;;) {
        const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, 1 << 30, 0);
        if (n == 0) {
            break;
        }
        if (n > 0) {
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return posixError(errno, "Could not copy to", to);
        }
        // File systems without in-kernel copying: plain reads and writes from where it stopped.
        char block[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in.fd, block, sizeof block);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return posixError(errno, "Could not read", from);
            }
            if (got == 0) {
                break;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out.fd, block + done, static_cast<size_t>(got - done));
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                if (put < 0) {
                    return posixError(errno, "Could not write", to);
                }
                done += put;
            }
        }
        break;
    }
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
        return posixError(errno, "Could not write", to);
    }
    return success();
}

Result<std::filesystem::path> createUniquePrivateDirectory(const std::filesystem::path& parent,
                                                           const std::string& prefix) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto folder = parent / (prefix + Uuid::random().text());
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
