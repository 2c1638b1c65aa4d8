/*
 * Checks how the benchmark's command line is parsed into options. Both paths must be present and
 * non-empty, or parsing yields no options at all; a bad run count is never fatal.
 */
#include <gtest/gtest.h>

#include "benchmark/BenchmarkArguments.h"

using orvane::benchmark::BenchmarkArguments;
using Args = std::vector<std::string>;

// A flag that ends the list has no value, and an empty path counts as missing.
TEST(BenchmarkArguments, missingPathsGiveNoOptions) {
    const Args cases[] = {
        {},
        {"--benchmark", "corpus.json"},
        {"--benchmark", "corpus.json", "--out"},
        {"--benchmark", "", "--out", "report.json"},
        {"--out", "report.json", "--benchmark"},
    };
    for (const auto& args : cases) {
        EXPECT_FALSE(BenchmarkArguments::parse(args).has_value()) << args.size();
    }
}

TEST(BenchmarkArguments, runsTakeOnlyPositiveIntegersAndTheLastWins) {
    struct Case {
        Args runs;
        int expected;
    };
    // A refused count leaves the value before it standing: 3 then 0 gives 3, and 0 alone gives the
    // default 5.
    const Case cases[] = {
        {{}, 5},
        {{"--runs", "0"}, 5},
        {{"--runs", "-2"}, 5},
        {{"--runs", "two"}, 5},
        {{"--runs", "3.5"}, 5},
        {{"--runs", "3", "--runs", "7"}, 7},
        {{"--runs", "3", "--runs", "0"}, 3},
        {{"--runs", "+4"}, 4},
    };
    for (const auto& c : cases) {
        Args args{"--benchmark", "c.json", "--out", "r.json"};
        args.insert(args.end(), c.runs.begin(), c.runs.end());
        auto parsed = BenchmarkArguments::parse(args);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->runs, c.expected);
    }
}

// Since --runs takes nothing here, --out still gets r.json. The unknown flag is skipped, and the
// second --benchmark replaces c.json with d.json.
TEST(BenchmarkArguments, aValueThatDoesNotFitIsReadAsAnArgument) {
    // "--runs --out r.json": "--out" is no count, so it is read as the option it is.
    auto parsed = BenchmarkArguments::parse({"--benchmark", "c.json", "--runs", "--out", "r.json",
                                             "--ignored", "--benchmark", "d.json"});
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->corpusPath, "d.json");
    EXPECT_EQ(parsed->reportPath, "r.json");
    EXPECT_EQ(parsed->runs, 5);
}
