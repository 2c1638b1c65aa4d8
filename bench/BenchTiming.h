#pragma once
// Timing helpers shared by the benchmarks: a steady clock, CPU seconds, medians (spreads are
// BenchFigures.h's), and running a reference tool without a shell.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "platform/process/Process.h"

namespace orvane::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system CPU seconds together, of a child that ended and of this process.
inline double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a reference tool and gives its wall time; exits the benchmark when the tool fails.
inline double timeTool(const std::string& executable, const std::vector<std::string>& arguments) {
    const auto start = Clock::now();
    auto status = process::run(executable, arguments);
    const double seconds = secondsSince(start);
    if (!status || status.value() != 0) {
        std::fprintf(stderr, "ERROR: %s failed\n", executable.c_str());
        std::exit(1);
    }
    return seconds;
}

}  // namespace orvane::bench
