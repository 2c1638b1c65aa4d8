#include "platform/files/FolderClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"
#include "platform/text/Uuid.h"

namespace orvane::files {

namespace {

constexpr const char* kOwnerFile = ".owner";

bool isOurFolderName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    const std::string_view rest = name.substr(prefix.size());
    const auto uuid = Uuid::parse(rest);
    return uuid && uuid->text() == rest;
}

// Whether `folder` (a name in the open `parent`) is a folder of this user whose owner file exists
// and is not locked. On success `lock` holds the owner file locked, so no claimant can take it
// while the folder goes.
bool isAbandoned(int parent, const char* folder, FileDescriptor& lock) {
    struct stat info {};
    if (::fstatat(parent, folder, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return false;
    }
    FileDescriptor dir(::openat(parent, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        return false;
    }
    lock = FileDescriptor(::openat(dir.get(), kOwnerFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat locked {};
    if (lock.get() < 0 || ::fstat(lock.get(), &locked) != 0 || !S_ISREG(locked.st_mode) ||
        locked.st_uid != ::geteuid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    // The file locked must still be the folder's owner file: a claimant that removed its folder
    // (unlinking the file before it let go) and made it again has a new one.
    struct stat current {};
    return ::fstat(lock.get(), &locked) == 0 && locked.st_nlink > 0 &&
           ::fstatat(dir.get(), kOwnerFile, &current, AT_SYMLINK_NOFOLLOW) == 0 &&
           current.st_dev == locked.st_dev && current.st_ino == locked.st_ino;
}

}  // namespace

FolderClaim::FolderClaim(FolderClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folder_(std::move(other.folder_)) {}

FolderClaim& FolderClaim::operator=(FolderClaim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
    }
    return *this;
}

FolderClaim::~FolderClaim() {
    release();
}

void FolderClaim::release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing drops the lock
        fd_ = -1;
    }
}

void FolderClaim::removeFolder() {
    if (!held()) {
        return;
    }
    // An emptied folder needs only two calls; anything else left goes with the full removal.
    ::unlink((folder_ / kOwnerFile).c_str());
    if (::rmdir(folder_.c_str()) != 0 && errno != ENOENT) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    release();
}

Result<FolderClaim> FolderClaim::claim(const std::filesystem::path& folder) {
    if (Status made = ensurePrivateDirectory(folder); !made) {
        return made.error();
    }
    // Locked under a name of its own first and then renamed into place, so an owner file that can
    // be seen is always either held or abandoned.
    std::string pattern = (folder / ".owner.XXXXXX").string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return Error{kPosixErrorDomain, code,
                     "Could not claim the folder " + folder.string() + ": " + std::strerror(code)};
    }
    FolderClaim claimed(fd, folder);
    if (::flock(fd, LOCK_EX) != 0 ||
        ::rename(pattern.c_str(), (folder / kOwnerFile).c_str()) != 0) {
        const int code = errno;
        ::unlink(pattern.c_str());
        return Error{kPosixErrorDomain, code,
                     "Could not claim the folder " + folder.string() + ": " + std::strerror(code)};
    }
    return claimed;
}

std::vector<std::filesystem::path> removeAbandonedFolders(const std::filesystem::path& parent,
                                                          std::string_view prefix) {
    std::vector<std::filesystem::path> removed;
    FileDescriptor parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.get() < 0) {
        return removed;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        FileDescriptor lock;
        if (!isOurFolderName(name, prefix) || !isAbandoned(parentFd.get(), name.c_str(), lock)) {
            continue;
        }
        std::error_code failed;
        std::filesystem::remove_all(it->path(), failed);
        if (!failed) {
            removed.push_back(it->path());
        }
    }
    return removed;
}

}  // namespace orvane::files
