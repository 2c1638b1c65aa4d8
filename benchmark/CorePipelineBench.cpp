/*
 * Measures the export path end to end with synthetic input. A tone and a list of segments are
 * built once and reused, while each run gets its own recorder and its own temporary files. The
 * three exports run one after another, each with a restarted clock, and a time is kept only when
 * its export succeeded, so a median may rest on fewer values than there are runs. The M4A export
 * is asynchronous and is turned into a blocking call by a semaphore. Files are removed at the end
 * of each run, before memory is sampled.
 */
#include "benchmark/CorePipelineBench.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "benchmark/BenchmarkMetrics.h"
#include "core/export/TranscriptExporter.h"
#include "core/recording/SessionAudioRecorder.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/text/Uuid.h"

namespace orvane::benchmark {
namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during an export cannot distort the
// figure.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One second of a 440 Hz sine at amplitude 0.2, 44.1 kHz mono, in single precision.
std::shared_ptr<audio::PcmBuffer> makeTone() {
    constexpr std::uint32_t kFrames = 44100;
    // A failed format or allocation ends in a null tone, which the caller checks before appending.
    auto format = audio::AudioFormat::make(44100, 1, false);
    auto buffer = format.ok() ? audio::PcmBuffer::create(format.value(), kFrames) : nullptr;
    if (!buffer) {
        return nullptr;
    }
    buffer->setFrameLength(kFrames);
    float* samples = buffer->plane(0);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        samples[i] = 0.2f * std::sin(static_cast<float>(i) * 2764.6013f / 44100.0f);
    }
    return buffer;
}

// The random UUID keeps names apart between runs and between processes that share the temporary
// directory.
std::filesystem::path benchFile(const char* extension) {
    return std::filesystem::temp_directory_path() /
           ("ov-bench-" + Uuid::random().text() + extension);
}

// Waits at most 15 s for the M4A export; its outcome comes back on a global queue.
bool exportM4AWithin15Seconds(SessionAudioRecorder& recorder, const std::filesystem::path& path) {
    // Shared between the waiting thread and the completion. Shared ownership matters on a timeout:
    // the completion may run after this function has returned and must still find valid storage.
    struct Outcome {
        std::mutex mutex;
        bool succeeded = false;
        dispatch::Semaphore done;
    };
    auto outcome = std::make_shared<Outcome>();
    recorder.exportM4A(
        path,
        [outcome](Status status) {
            {
                std::lock_guard lock(outcome->mutex);
                outcome->succeeded = status.ok();
            }
            outcome->done.signal();
        },
        dispatch::globalQueue(dispatch::Priority::normal));
    outcome->done.wait(std::chrono::seconds(15));
    // The lock is needed even after the wait, because a timed-out wait does not exclude a
    // completion writing at this moment. If none has arrived, the initial false is returned and
    // the export counts as failed.
    std::lock_guard lock(outcome->mutex);
    return outcome->succeeded;
}

}  // namespace

std::vector<TranscriptSegment> pipelineSegments() {
    std::vector<TranscriptSegment> segments;
    for (int n = 0; n < 50; ++n) {
        // Every fifth line is the microphone's: n = 0, 5, ... 45 gives 10 such lines and 40 from
        // the meeting.
        auto channel =
            n % 5 == 0 ? TranscriptSegment::Channel::myMic : TranscriptSegment::Channel::meeting;
        segments.emplace_back(
            Uuid::random(), std::chrono::system_clock::now(), channel,
            "Segment " + std::to_string(n) +
                ": Let's confirm the local latency and export reliability before release.",
            "第 " + std::to_string(n) + " 段：发布前我们一起确认端侧延迟和导出稳定性。", true);
    }
    return segments;
}

CorePipelineBench runCorePipelineBench(std::int64_t runs, double startRss, double& peakRss) {
    auto tone = makeTone();
    auto segments = pipelineSegments();
    std::vector<double> wavTimes, m4aTimes, docxTimes;

    for (std::int64_t run = 0; run < runs; ++run) {
        auto recorder = SessionAudioRecorder::create();
        recorder->beginRecording();
        // Appends the same one-second buffer ten times. Without a tone the loop is skipped and the
        // exports are still attempted.
        for (int second = 0; second < 10 && tone; ++second) {
            recorder->append(*tone);
        }
        (void)recorder->recordedDurationSeconds();  // waits until the appends are written

        auto wav = benchFile(".wav");
        auto m4a = benchFile(".m4a");
        auto docx = benchFile(".docx");

        // The clock starts after the recording has been written, so the time covers the export
        // alone.
        auto start = Clock::now();
        if (recorder->exportWAV(wav).ok()) {
            wavTimes.push_back(millisecondsSince(start));
        }
        start = Clock::now();
        if (exportM4AWithin15Seconds(*recorder, m4a)) {
            m4aTimes.push_back(millisecondsSince(start));
        }
        start = Clock::now();
        if (TranscriptExporter::writeDocx(docx, "Orvane Bench", segments,
                                          std::chrono::system_clock::now())
                .ok()) {
            docxTimes.push_back(millisecondsSince(start));
        }

        // Waits for the clean-up too, so a late M4A encode cannot outlive its folder.
        recorder->cleanupAndWait(std::chrono::seconds(15));
        // The error_code overload does not throw, so a file that cannot be removed does not end
        // the benchmark.
        std::error_code ignored;
        for (const auto& path : {wav, m4a, docx}) {
            std::filesystem::remove(path, ignored);
        }
        // Sampled once per run, after the clean-up; the caller's value is only ever raised, so a
        // peak it brought along from earlier work survives.
        peakRss = std::max(peakRss, BenchmarkMetrics::currentRSSMB());
    }

    CorePipelineBench bench;
    bench.runs = runs;
    bench.wavExportMedianMs = roundTo(BenchmarkMetrics::median(wavTimes), 1);
    bench.m4aExportMedianMs = roundTo(BenchmarkMetrics::median(m4aTimes), 1);
    bench.docxExportMedianMs = roundTo(BenchmarkMetrics::median(docxTimes), 1);
    bench.startRssMB = roundTo(startRss, 1);
    bench.peakRssMB = roundTo(peakRss, 1);
    bench.endRssMB = roundTo(BenchmarkMetrics::currentRSSMB(), 1);
    return bench;
}

}  // namespace orvane::benchmark
