/*
 * Drives the silence watch on a hand-moved clock, so seconds of silence pass instantly. Silent
 * cycles ask for a check at intervals, the check raises a hint if somebody is playing, and later
 * sound reports one recovery. The tests walk this sequence and its odd orders: sound before the
 * hint, sound between raising and delivering it, and a stop followed by a new run.
 */
#include "core/capture/SilenceWatch.h"

#include <gtest/gtest.h>

using orvane::SilenceWatch;
using Step = SilenceWatch::Step;

namespace {

struct WatchOnVirtualTime {
    // Declared before the watch, whose clock reads it, so it is initialised first. The clock
    // captures this object's address, so the object must stay where it is.
    orvane::dispatch::TimePoint now{};
    SilenceWatch watch{[this] { return now; }};

    // Feeds 10 ms silent cycles for `seconds`, counting the checks asked for.
    int silentFor(double seconds) {
        int checks = 0;
        // Adding 0.5 rounds to the nearest cycle, so a product such as 2.99 * 100 landing just
        // below 299 isn't cut to 298.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
            if (watch.noteFrames(false) == Step::checkPermission) {
                ++checks;
            }
            now += orvane::dispatch::fromSeconds(0.01);
        }
        return checks;
    }
};

}  // namespace

TEST(SilenceWatch, asksForACheckEveryThreeSecondsOfSilence) {
    WatchOnVirtualTime t;
    t.watch.reset();
    EXPECT_EQ(t.silentFor(2.99), 0);
    // The first cycle is at 0 s and these two are at 2.99 s and 3.00 s; the second completes the
    // interval.
    EXPECT_EQ(t.silentFor(0.02), 1);
    EXPECT_EQ(t.silentFor(2.95), 0);  // re-armed at the check
    EXPECT_EQ(t.silentFor(0.1), 1);
}

TEST(SilenceWatch, nobodyPlayingGivesNoHintAndTheCheckRepeats) {
    WatchOnVirtualTime t;
    t.watch.reset();
    // Cycles run from 0 to 9.04 s and pass the marks at 3, 6 and 9 s.
    EXPECT_EQ(t.silentFor(9.05), 3);
    EXPECT_FALSE(t.watch.permissionCheck([] { return false; }));
    EXPECT_FALSE(t.watch.silentReported());
    // Another process starts playing: the next check raises the hint once.
    EXPECT_EQ(t.silentFor(3.0), 1);
    EXPECT_TRUE(t.watch.permissionCheck([] { return true; }));
    EXPECT_FALSE(t.watch.permissionCheck([] { return true; }));
    EXPECT_EQ(t.silentFor(10.0), 0);  // no more timing once the hint is raised
}

TEST(SilenceWatch, soundAfterTheHintRecoversExactlyOnce) {
    WatchOnVirtualTime t;
    t.watch.reset();
    t.silentFor(3.05);
    ASSERT_TRUE(t.watch.permissionCheck([] { return true; }));
    EXPECT_FALSE(t.watch.recoveryAfterHint());  // still silent when the hint is delivered
    EXPECT_EQ(t.watch.noteFrames(true), Step::reportRecovery);
    // Noting the sound only asks for the report; claiming it uses it up, so a second claim fails.
    EXPECT_TRUE(t.watch.claimRecovery());
    EXPECT_EQ(t.watch.noteFrames(true), Step::none);
    EXPECT_FALSE(t.watch.claimRecovery());
}

TEST(SilenceWatch, soundBeforeAnyHintSilencesBothCallbacksForTheRun) {
    WatchOnVirtualTime t;
    t.watch.reset();
    t.silentFor(1.0);
    EXPECT_EQ(t.watch.noteFrames(true), Step::none);
    EXPECT_EQ(t.silentFor(20.0), 0);
    // Once sound was heard, even a player that is active raises no hint.
    EXPECT_FALSE(t.watch.permissionCheck([] { return true; }));
}

TEST(SilenceWatch, soundArrivingWhileTheHintIsPostedIsReportedRightAfterIt) {
    WatchOnVirtualTime t;
    t.watch.reset();
    t.silentFor(3.05);
    ASSERT_TRUE(t.watch.permissionCheck([] { return true; }));
    // The first sound lands before the hint is delivered on the main queue.
    t.watch.noteFrames(true);
    // Delivering the hint claims the recovery itself, which leaves nothing for the later claim.
    EXPECT_TRUE(t.watch.recoveryAfterHint());
    EXPECT_FALSE(t.watch.claimRecovery());
}

TEST(SilenceWatch, stopSuppressesChecksAndRecoveryAndResetStartsANewRun) {
    WatchOnVirtualTime t;
    t.watch.reset();
    t.silentFor(3.05);
    t.watch.markStopped();
    // A check already requested may run after the stop, so the stop has to win here.
    EXPECT_FALSE(t.watch.permissionCheck([] { return true; }));
    EXPECT_FALSE(t.watch.claimRecovery());

    t.watch.reset();
    EXPECT_FALSE(t.watch.stopped());
    EXPECT_EQ(t.silentFor(3.05), 1);
    EXPECT_TRUE(t.watch.permissionCheck([] { return true; }));
}
