// The pack-check helper's trial as the program runs it: its limit, what it leaves behind, and
// what is remembered of it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/speech/SherpaASRError.h"
#include "core/speech/sherpa/SherpaHandles.h"
#include "tests/core/speech/SherpaFixturePack.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/TemporaryFolder.h"

extern char** environ;

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::becomesTrue;
using testing::copySlowLoadingPack;
using testing::fixturePack;
using testing::packHelpersTrying;
using testing::TemporaryFolder;

// Regression: on the time-out only the helper was killed; the child doing the load lived on
// under init, and every later start tried the same pack again and left one more.
TEST(SherpaPackTrial, aTrialPastItsLimitEndsEveryProcessAndIsNotRetriedUntilThePackChanges) {
    TemporaryFolder folder("orvane-pack-trial");
    const SherpaPackAModels pack = copySlowLoadingPack(folder.path());

    const Status timedOut = sherpa::checkPack(pack, 1, "auto", 300ms);
    ASSERT_FALSE(timedOut.ok());
    EXPECT_TRUE(sherpaasrerror::is(timedOut.error(), sherpaasrerror::kRecognizerInitFailed));
    EXPECT_TRUE(becomesTrue([&] { return packHelpersTrying(pack) == 0; }, 1500ms))
        << packHelpersTrying(pack) << " helper processes left";

    // Tried again, this pack would pass within the default limit.
    EXPECT_FALSE(sherpa::checkPack(pack, 1, "auto").ok());
    EXPECT_EQ(packHelpersTrying(pack), 0);

    fs::copy_file(fixturePack().senseVoiceTokensPath, pack.senseVoiceTokensPath,
                  fs::copy_options::overwrite_existing);
    const Status changed = sherpa::checkPack(pack, 1, "auto", 300ms * 100);
    EXPECT_TRUE(changed.ok()) << changed.error().description;
}

// Regression: a program killed during a trial left the helper and its child running.
TEST(SherpaPackTrial, aProgramKilledDuringATrialLeavesNoHelperBehind) {
    TemporaryFolder folder("orvane-pack-trial-kill");
    const SherpaPackAModels pack = copySlowLoadingPack(folder.path());
    std::string program = ORVANE_PACK_TRIAL_CHILD;
    std::string model = pack.senseVoiceModelPath, tokens = pack.senseVoiceTokensPath,
                vad = pack.sileroVadModelPath;
    char* argv[] = {program.data(), model.data(), tokens.data(), vad.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);

    const bool bothRunning = becomesTrue([&] { return packHelpersTrying(pack) == 2; }, 10s);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(bothRunning) << "the trial never got going";
    EXPECT_TRUE(becomesTrue([&] { return packHelpersTrying(pack) == 0; }, 1500ms))
        << packHelpersTrying(pack) << " helper processes left";
}

}  // namespace
}  // namespace orvane
