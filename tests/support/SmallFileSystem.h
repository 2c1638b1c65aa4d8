#pragma once
// A tmpfs of a few KB mounted on a fresh folder, to fill up for real; unmounted and removed when
// the owner goes. Mounting needs root (CAP_SYS_ADMIN): where it fails, mounted() is false and
// the test skips with skipReason(). Test threads only.

#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {

class SmallFileSystem {
  public:
    explicit SmallFileSystem(std::size_t bytes);
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem();

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    const std::filesystem::path& path() const { return folder_.path(); }

    // Writes a file of zeros until the file system is full; returns its path.
    std::filesystem::path fill(const std::string& name = "filler") const;

  private:
    TemporaryFolder folder_{"orvane-small-fs"};
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace orvane::testing

// Skips the test unless `fs` is mounted.
#define ORVANE_SKIP_UNLESS_MOUNTED(fs)         \
    do {                                       \
        if (!(fs).mounted()) {                 \
            GTEST_SKIP() << (fs).skipReason(); \
        }                                      \
    } while (false)
