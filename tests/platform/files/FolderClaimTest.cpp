/*
 * Exercises FolderClaim together with removeAbandonedFolders() on real folders. A claim makes its
 * folder, private to the user, and holds it until the object goes or release() is called. The
 * sweep is then expected to report only folders with the given prefix whose claim has ended.
 */
#include "platform/files/FolderClaim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/text/Uuid.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

// Only builds a fresh path with the prefix the sweep looks for; claim() makes the folder.
fs::path named(const orvane::testing::TemporaryFolder& parent) {
    return parent / ("work-" + Uuid::random().text());
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}  // namespace

TEST(FolderClaim, onlyFoldersWhoseClaimWasLetGoAreRemoved) {
    orvane::testing::TemporaryFolder parent, elsewhere;
    const fs::path held = named(parent), released = named(parent);
    auto holding = files::FolderClaim::claim(held);
    ASSERT_TRUE(holding.ok());
    EXPECT_TRUE(holding.value().held());
    EXPECT_EQ(modeOf(held), 0700u);
    {
        auto claim = files::FolderClaim::claim(released);
        ASSERT_TRUE(claim.ok());
        std::ofstream(released / "data") << "left behind";
    }
    // A link named like ours to a let-go folder elsewhere is neither followed nor removed.
    const fs::path target = elsewhere / "target";
    // The claim is a temporary that ends with this statement and leaves .owner behind, so a sweep
    // that followed the link would find a let-go folder.
    ASSERT_TRUE(files::FolderClaim::claim(target).ok());
    const fs::path link = named(parent);
    fs::create_directory_symlink(target, link);

    EXPECT_EQ(files::removeAbandonedFolders(parent.path(), "work-"),
              std::vector<fs::path>{released});
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target / ".owner"));

    holding.value().release();
    // Only held is listed: released was dealt with by the first sweep and must not be reported
    // twice.
    EXPECT_EQ(files::removeAbandonedFolders(parent.path(), "work-"), std::vector<fs::path>{held});
}

TEST(FolderClaim, aFolderMadeAgainIsClaimedByItsNewOwnerFile) {
    // An owner that removes its folder (the owner file goes while still locked) and makes it
    // again holds it anew.
    orvane::testing::TemporaryFolder parent;
    const fs::path folder = named(parent);
    auto first = files::FolderClaim::claim(folder);
    ASSERT_TRUE(first.ok());
    // Deleting comes before the release, so the second claim cannot rely on the first one's owner
    // file and has to make its own.
    fs::remove_all(folder);
    first.value().release();
    auto second = files::FolderClaim::claim(folder);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(files::removeAbandonedFolders(parent.path(), "work-").empty());
    EXPECT_TRUE(fs::exists(folder));
}
