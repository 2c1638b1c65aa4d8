/*
 * Checks how the command line selects the benchmark, first by calling the decision directly, then
 * by starting the built program without display variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "benchmark/BenchmarkArguments.h"
#include "tests/support/ShellCommand.h"

using orvane::benchmark::wantsBenchmark;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;

// The option counts at any position, but neither another case, a value joined by "=", nor the bare
// word does.
TEST(LaunchMode, onlyTheExactWordAnywhereSelectsTheBenchmark) {
    struct Case {
        std::vector<std::string> args;
        bool benchmark;
    };
    const Case cases[] = {
        {{"--out", "r.json", "--benchmark", "c.json"}, true},
        {{"--benchmark"}, true},
        {{}, false},
        {{"--Benchmark", "c.json", "--out", "r.json"}, false},
        {{"--benchmark=c.json", "--out", "r.json"}, false},
        {{"benchmark"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wantsBenchmark(c.args), c.benchmark) << ::testing::PrintToString(c.args);
    }
}

// The benchmark must run on machines without any display: it may never reach the GUI toolkit.
TEST(LaunchMode, theBenchmarkBranchNeedsNoDisplay) {
    const auto orvane = std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";
    auto run = runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                        shellQuoted(orvane) + " --out r.json --benchmark 2>&1");
    // The option comes last and has no corpus after it, so the expected end is the usage text with
    // status 2, not a toolkit's complaint about a display.
    EXPECT_EQ(run.exitStatus, 2) << run.output;
    EXPECT_EQ(run.output, std::string(orvane::benchmark::kUsage) + "\n");
}
