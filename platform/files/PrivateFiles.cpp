/*
 * Creates folders private to the user, replaces files whole and reads files up to a size limit. A
 * replacement is written to a temporary file in the same folder, flushed, closed and only then
 * renamed over the target, with a guard object deleting the temporary on an early return. Failures
 * come back as POSIX errors whose text names the path and the system's reason.
 */
#include "platform/files/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/files/ExportFiles.h"
#include "platform/files/FileDescriptor.h"

namespace orvane::files {

namespace {

Error posixError(int code, const char* what, const std::filesystem::path& path) {
    return Error{kPosixErrorDomain, code,
                 std::string(what) + " " + path.string() + ": " + std::strerror(code)};
}

// Reads errno before anything else can change it.
Error lastPosixError(const char* what, const std::filesystem::path& path) {
    return posixError(errno, what, path);
}

// Removes the temporary file unless the rename took it into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    // A copy would unlink the same path a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    const std::string& path() const { return path_; }
    // An empty path marks the file as handed over, and the destructor then leaves it alone.
    void release() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

Status ensurePrivateDirectory(const std::filesystem::path& folder) {
    if (folder.has_parent_path()) {
        std::error_code error;
        // Missing parents get the default permissions; only the last folder is made private.
        std::filesystem::create_directories(folder.parent_path(), error);
        if (error) {
            return posixError(error.value(), "Could not create the folder", folder.parent_path());
        }
    }
    // An existing entry is accepted here, so the checks below must establish that it is a folder,
    // whose it is and what its mode is.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return lastPosixError("Could not create the folder", folder);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return lastPosixError("Could not inspect the folder", folder);
    }
    if (!S_ISDIR(info.st_mode)) {
        return posixError(ENOTDIR, "Could not use the folder", folder);
    }
    // Checked before chmod(), which a privileged process could otherwise apply to someone else's
    // folder.
    if (info.st_uid != ::geteuid()) {
        return posixError(EPERM, "Could not use the folder, which belongs to another user,",
                          folder);
    }
    // A folder found with mode 0755 is tightened to 0700; one that already matches is not touched.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        return lastPosixError("Could not make the folder private", folder);
    }
    return success();
}

Status writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           mode_t mode) {
    // A bare file name has an empty parent path, which could not be opened for the flush at the
    // end.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp() replaces the six X characters in place, so it needs a writable, terminated
    // buffer. "settings.json" gives the pattern ".settings.json.XXXXXX".
    name.push_back('\0');
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return lastPosixError("Could not create a temporary file beside", file);
    }
    TemporaryFile temporary(name.data());
    // The order matters: fchmod() sets the exact mode regardless of the umask, and the data is
    // flushed and the close checked before the rename, so the final name does not come to point at
    // unwritten contents. The chain stops at the first failure, leaving its errno for the message.
    if (::fchmod(fd.get(), mode) != 0 ||
        !writeAllAt(fd.get(), contents.data(), contents.size(), 0) || ::fsync(fd.get()) != 0 ||
        fd.close() != 0) {
        return lastPosixError("Could not write", file);
    }
    if (::rename(temporary.path().c_str(), file.c_str()) != 0) {
        return lastPosixError("Could not replace", file);
    }
    // From here the temporary name no longer belongs to this call.
    temporary.release();
    // The rename itself is durable only once the folder is flushed; the file is already whole,
    // so a failure here is not reported.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) {
        ::fsync(folderFd.get());
    }
    return success();
}

Result<std::string> readWholeFile(const std::filesystem::path& file, std::size_t limit) {
    // Not blocking: opening a pipe would wait for a writer that never comes.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        return lastPosixError("Could not open", file);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return lastPosixError("Could not read", file);
    }
    if (!S_ISREG(info.st_mode)) {
        return Error{kPosixErrorDomain, EINVAL,
                     "Could not read " + file.string() + ": it is not a regular file"};
    }
    const auto tooLarge = [&] {
        return Error{kPosixErrorDomain, EFBIG,
                     "Could not read " + file.string() + ": it is larger than " +
                         std::to_string(limit) + " bytes"};
    };
    // Refuses an oversized file before reading any of it; exactly `limit` bytes is still allowed.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        return tooLarge();
    }
    std::string contents;
    char buffer[16384];
    // Reads to the end instead of trusting st_size, which is 0 for many files under /proc.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastPosixError("Could not read", file);
        }
        if (got == 0) {
            return contents;
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(got) > limit - contents.size()) {
            // contents never exceeds the limit, so the subtraction cannot wrap. With a limit of
            // 20000, a first read of 16384 leaves room for 3616 bytes, and 3617 more would fail.
            return tooLarge();
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace orvane::files
