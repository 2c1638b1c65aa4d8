#pragma once
// The benchmark's command line: "--benchmark <corpus> --out <report> [--runs N]".

#include <optional>
#include <string>
#include <vector>

namespace orvane::benchmark {

inline constexpr const char* kUsage =
    "Usage: Orvane --benchmark <ground_truth.json> --out <result.json> [--runs 5]";

struct BenchmarkArguments {
    std::string corpusPath;
    std::string reportPath;
    int runs = 5;

    // Reads the options left to right; a later option overrides an earlier one, and a value
    // that does not fit its option is looked at as an argument of its own. Gives no value when
    // the corpus or report path is missing or empty.
    static std::optional<BenchmarkArguments> parse(const std::vector<std::string>& args);
};

// True when `args` (without the executable path) asks for the benchmark.
bool wantsBenchmark(const std::vector<std::string>& args);

}  // namespace orvane::benchmark
