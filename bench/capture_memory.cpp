// Resident memory of a capture with rotations: a foreign pacat plays 120 s of espeak-ng meeting
// speech while our system-audio tap feeds the platform recognizer engine and the session
// recorder in this process (the engine replaces its recognition task after every final line and
// every 22 s); beside it, in the same run, parecord records the same output's monitor and
// pocketsphinx_continuous recognises it. Samples VmRSS every second and prints both every 10 s,
// our growth after the first minute, and the ratio to the reference pair.
// Needs PULSE_SERVER (scripts/test-services).
//
//   build/bench/capture_memory

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/CaptureBenchSupport.h"

using namespace std::chrono;
using namespace orvane;

int main() {
    constexpr int kSeconds = 120;
    bench::CaptureBench run("capture_memory", kSeconds + 5);
    if (!run.ok()) {
        return 1;
    }
    std::vector<double> our, reference;
    {
        bench::ReferencePair pair(run.sink.name(), run.referenceWav);
        bench::Child player = bench::playRaw(run.sink.name(), run.speech);
        std::printf("capture_memory: %d s of speech, VmRSS in MB\n   t  ours  reference\n",
                    kSeconds);
        for (int second = 1; second <= kSeconds; ++second) {
            run.waitFor(1);
            our.push_back(bench::residentMegabytes(getpid()));
            reference.push_back(bench::residentMegabytes(pair.recorder.pid) +
                                bench::residentMegabytes(pair.recognizer.pid));
            if (second % 10 == 0) {
                std::printf("%4d %5.1f %6.1f\n", second, our.back(), reference.back());
            }
        }
        player.end();
    }
    const double recorded = run.ours.recordedSeconds();
    const int finals = run.ours.finals;

    const double atMinute = our[59];
    const double laterMax = *std::max_element(our.begin() + 59, our.end());
    const double referenceEnd = reference.back();
    std::printf(
        "capture_memory: ours %.1f MB at 60 s, at most %.1f MB after (growth %.1f MB), %.1f MB "
        "at the end; reference pair %.1f MB at the end; ratio %.2f (goal <= 1.2, flat after the "
        "first minute); %d final lines, %.0f s recorded\n",
        atMinute, laterMax, laterMax - atMinute, our.back(), referenceEnd,
        referenceEnd > 0 ? our.back() / referenceEnd : 0.0, finals, recorded);
    return 0;
}
