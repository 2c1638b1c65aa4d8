/*
 * Mounts a size-limited tmpfs over a TemporaryFolder and can fill it with zeros until the kernel
 * reports no space. The constructor ends either mounted or, when the mount itself fails, with a
 * reason to skip. The destructor body unmounts first, and only then does the folder_ member remove
 * the directory.
 */
#include "tests/support/SmallFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane::testing {

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
    // An empty path means TemporaryFolder could not make its folder and has already failed the
    // test.
    if (path().empty()) {
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        skipReason_ = "mounting a small tmpfs needs root (CAP_SYS_ADMIN): " +
                      std::string(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
    if (mounted_ && ::umount2(path().c_str(), MNT_DETACH) != 0) {
        ADD_FAILURE() << "could not unmount " << path() << ": " << std::strerror(errno);
    }
}

std::filesystem::path SmallFileSystem::fill(const std::string& name) const {
    const auto file = path() / name;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << file;
    if (fd < 0) {
        return file;
    }
    static const char zeros[4096] = {};
    while (::write(fd, zeros, sizeof zeros) > 0) {
    }
    // The last bytes that fit, below a page.
    while (::write(fd, zeros, 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
    return file;
}

}  // namespace orvane::testing
