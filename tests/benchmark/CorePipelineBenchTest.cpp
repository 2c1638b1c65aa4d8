/*
 * Runs the export benchmark with zero runs and with one, then checks the fixed transcript it can
 * export. The first case isolates the memory figures, the second does real exports inside a
 * private folder, and the last pins the segments' number, channels and wording.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "benchmark/CorePipelineBench.h"

using namespace orvane::benchmark;

#include "tests/support/TemporaryFolder.h"

TEST(CorePipelineBench, noRunsExportNothingAndKeepTheIncomingPeak) {
    double peak = 123.44;
    auto bench = runCorePipelineBench(0, 50.06, peak);
    EXPECT_EQ(bench.runs, 0);
    EXPECT_EQ(bench.wavExportMedianMs, 0);
    EXPECT_EQ(bench.m4aExportMedianMs, 0);
    EXPECT_EQ(bench.docxExportMedianMs, 0);
    // Memory figures are rounded to one decimal: 50.06 becomes 50.1, and 123.44 becomes 123.4.
    EXPECT_DOUBLE_EQ(bench.startRssMB, 50.1);
    EXPECT_DOUBLE_EQ(bench.peakRssMB, 123.4);
}

TEST(CorePipelineBench, oneRunTimesEveryExportAndLeavesNoFileBehind) {
    // A private temporary folder, so files of tests running beside this one do not count.
    orvane::testing::TemporaryFolder temp("orvane-pipeline-tmp");
    // The variable holds for the whole process, so it is removed straight after the run, before
    // any check.
    setenv("TMPDIR", temp.path().c_str(), 1);
    // Starting from 0, a positive peak has to come from the benchmark's own measurement.
    double peak = 0;
    auto bench = runCorePipelineBench(1, 0, peak);
    unsetenv("TMPDIR");
    EXPECT_EQ(bench.runs, 1);
    EXPECT_GT(bench.wavExportMedianMs, 0);
    EXPECT_GT(bench.m4aExportMedianMs, 0);
    EXPECT_GT(bench.docxExportMedianMs, 0);
    EXPECT_GT(bench.peakRssMB, 0);
    EXPECT_GT(bench.endRssMB, 0);
    // Neither the three exports nor the recorder's session folder are left behind.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST(CorePipelineBench, everyFifthLineIsTheMicrophone) {
    auto segments = pipelineSegments();
    // Stops here on a wrong size, since index 49 is read below.
    ASSERT_EQ(segments.size(), 50u);
    int mic = 0;
    for (std::size_t n = 0; n < segments.size(); ++n) {
        bool isMic = segments[n].channel() == orvane::TranscriptSegment::Channel::myMic;
        // Indexes 0, 5, 10 up to 45 are the microphone's, which makes 10 of 50.
        EXPECT_EQ(isMic, n % 5 == 0) << n;
        mic += isMic ? 1 : 0;
        EXPECT_TRUE(segments[n].isFinal());
    }
    EXPECT_EQ(mic, 10);
    EXPECT_EQ(segments[0].original(),
              "Segment 0: Let's confirm the local latency and export reliability before release.");
    EXPECT_EQ(segments[0].translated(), "第 0 段：发布前我们一起确认端侧延迟和导出稳定性。");
    EXPECT_EQ(segments[49].original().substr(0, 12), "Segment 49: ");
}
