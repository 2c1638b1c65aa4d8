// The orvane executable. With "--benchmark" among its arguments it runs the command-line
// benchmark with no window and exits with its status; otherwise it starts the application.
#include <cstdio>
#include <string>
#include <vector>

#include "benchmark/BenchmarkArguments.h"
#include "benchmark/BenchmarkRunner.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"

namespace {

// The runner works on one background thread while the main thread runs the event loop; the
// process ends through the loop once the runner has returned its status.
int runBenchmark(const std::vector<std::string>& args) {
    auto loop = std::make_shared<orvane::dispatch::RunLoop>();
    orvane::dispatch::installMainQueue(loop);
    int status = 1;
    orvane::dispatch::globalQueue(orvane::dispatch::Priority::userInitiated)->async([&, loop] {
        int result = orvane::benchmark::BenchmarkRunner::run(args);
        loop->async([&, loop, result] {
            status = result;
            loop->stop();
        });
    });
    loop->run();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Read before any toolkit sees the command line, so none of its options can be stripped.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (orvane::benchmark::wantsBenchmark(args)) {
        return runBenchmark(args);
    }
    std::printf("Orvane %s\n", ORVANE_VERSION);
    return 0;
}
