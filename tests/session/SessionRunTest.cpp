/*
 * Takes one SessionRun through two begin calls, reading its end figures in between, to check that
 * counts and flags from the first run do not reach the second.
 */
#include "Orvane/session/SessionRun.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

dispatch::TimePoint at(double seconds) {
    return dispatch::TimePoint{} + dispatch::fromSeconds(seconds);
}

TEST(SessionRun, aNewRunStartsItsCountsOverAndEndsWithItsOwnFigures) {
    SessionRun run;
    run.begin(at(0), 3, true, false);
    run.errorCount = 4;
    run.emittedFirstSubtitle = true;
    // 9 segments less the 3 that existed at begin leaves 6, hence "6_20". Exactly 60 seconds
    // already falls in "1_5m".
    const auto props = run.endProperties(at(0), at(60), 9);
    EXPECT_EQ(props.at("duration_bucket"), TelemetryValue::string("1_5m"));
    EXPECT_EQ(props.at("segments_bucket"), TelemetryValue::string("6_20"));
    EXPECT_EQ(props.at("earbud_used"), TelemetryValue::boolean(true));
    EXPECT_EQ(props.at("mymic_used"), TelemetryValue::boolean(false));
    EXPECT_EQ(props.at("error_count_bucket"), TelemetryValue::string("gt_3"));
    // A transcript cleared during the run counts as no new lines.
    EXPECT_EQ(run.endProperties(at(0), at(1), 0).at("segments_bucket"),
              TelemetryValue::string("0"));

    // The test set the error count and subtitle flag by hand, so only begin can have put them
    // back.
    run.begin(at(5), 9, false, true);
    EXPECT_EQ(run.startedAt, at(5));
    EXPECT_FALSE(run.emittedFirstSubtitle);
    EXPECT_EQ(run.errorCount, 0);
    EXPECT_TRUE(run.usedMyMic);
}

}  // namespace
}  // namespace orvane
