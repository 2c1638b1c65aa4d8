#include "platform/files/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TemporaryFolder.h"

namespace orvane::files {
namespace {

using testing::TemporaryFolder;

TEST(InstanceLock, oneHolderAtATimeAndTheLockGoesWithIt) {
    TemporaryFolder folder("orvane-instance-lock");
    const auto private_ = folder / "orvane";
    auto first = InstanceLock::tryAcquire(private_, "instance.lock");
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.value().held());
    struct stat info {};
    ASSERT_EQ(::stat(private_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto second = InstanceLock::tryAcquire(private_, "instance.lock");
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.value().held());

    first.value() = InstanceLock();
    auto third = InstanceLock::tryAcquire(private_, "instance.lock");
    ASSERT_TRUE(third.ok());
    EXPECT_TRUE(third.value().held());
}

// A link planted in place of the folder or of the lock file would have the lock (and the socket
// beside it) made wherever it points; both are refused instead.
TEST(InstanceLock, plantedLinksAreRefused) {
    TemporaryFolder folder("orvane-instance-lock-links");
    std::filesystem::create_directory(folder / "elsewhere");
    std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "linked");
    std::filesystem::create_directory(folder / "orvane");
    std::filesystem::create_symlink(folder / "elsewhere" / "target",
                                    folder / "orvane" / "instance.lock");
    for (const auto& place : {folder / "linked", folder / "orvane"}) {
        SCOPED_TRACE(place.string());
        EXPECT_FALSE(InstanceLock::tryAcquire(place, "instance.lock").ok());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
}

}  // namespace
}  // namespace orvane::files
