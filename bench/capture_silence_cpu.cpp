// CPU cost of capture while nothing plays: our system-audio tap feeding the platform recognizer
// engine and the session recorder in this process, against parecord recording the same
// output's monitor in the same run. After 12 s of espeak-ng meeting speech (so the engine has
// decoded and rotated), two silent phases of 30 s each: a foreign pacat still playing digital
// silence (a meeting program with its stream open), then no player at all. Then a sentence
// plays again and its final line must arrive. Prints the CPU of both per phase in % of a core.
// Needs PULSE_SERVER (scripts/test-services).
//
//   build/bench/capture_silence_cpu

#include <chrono>
#include <cstdio>

#include "bench/CaptureBenchSupport.h"

using namespace std::chrono;
using namespace orvane;

int main() {
    constexpr double kPhaseSeconds = 30;
    bench::CaptureBench run("capture_silence_cpu", 12);
    if (!run.ok()) {
        return 1;
    }
    bench::Child reference = bench::recordMonitor(run.sink.name(), run.referenceWav);
    {
        bench::Child player = bench::playRaw(run.sink.name(), run.speech);
        run.waitFor(14);
        player.end();
    }
    const int finalsOfSpeech = run.ours.finals;

    // Percent of a core used by us and by the reference over one phase.
    const auto measure = [&](const char* phase) {
        run.waitFor(2);  // the last speech decoded, the player's stream gone or settled
        const double ourBefore = bench::processCpuSeconds();
        const double theirBefore = bench::cpuSecondsOf(reference.pid);
        const auto start = steady_clock::now();
        run.waitFor(kPhaseSeconds);
        const double elapsed = duration<double>(steady_clock::now() - start).count();
        const double our = 100 * (bench::processCpuSeconds() - ourBefore) / elapsed;
        const double their = 100 * (bench::cpuSecondsOf(reference.pid) - theirBefore) / elapsed;
        std::printf("  %-28s ours %5.2f %% of a core, parecord %5.2f %%\n", phase, our, their);
    };
    std::printf("capture_silence_cpu: %.0f s per phase\n", kPhaseSeconds);
    {
        bench::Child silent = bench::playRaw(run.sink.name(), "/dev/zero");
        measure("player playing zeros:");
        silent.end();
    }
    measure("nothing playing:");

    // Speech after the silence must still be recognised.
    const int finalsBefore = run.ours.finals;
    {
        bench::Child player = bench::playRaw(run.sink.name(), run.speech);
        run.waitFor(6);
        player.end();
    }
    run.waitFor(2);
    std::printf(
        "  final lines: %d during the speech, %d after the silence (goal: ours <= 3 %%, "
        "speech after silence recognised)\n",
        finalsOfSpeech, run.ours.finals - finalsBefore);
    reference.end();
    return 0;
}
