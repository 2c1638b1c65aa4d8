/*
 * Turns the callback-based speech API into blocking calls. For a recognition, the handler runs on
 * its own serial queue and fills a mutex-guarded record, while the calling thread sleeps on a
 * semaphore until a final result, an error or the time limit. The caller then copies the record
 * under the lock and derives the sample from the copy. Records used by callbacks are held by
 * shared pointers, because a callback may still run after the wait was given up.
 */
#include "benchmark/PlatformRecognition.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "benchmark/BenchmarkMetrics.h"
#include "benchmark/ClipStatistics.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "platform/text/Unicode.h"

namespace orvane::benchmark {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the result handler and the waiting thread share, only under `mutex`.
struct SharedRecognition {
    std::mutex mutex;
    // Time from the start to the first result that had visible text; stays empty if none came.
    std::optional<double> firstTextMs;
    // The latest non-empty text, partial or final.
    std::string text;
    std::optional<std::string> error;
    // Set with the one signal that ends the wait; still false after the wait means a timeout.
    bool done = false;
};

}  // namespace

speech::AuthorizationStatus requestSpeechAuthSync() {
    auto status = speech::authorizationStatus();
    // A status that is already decided is returned at once, without a request or a wait.
    if (status != speech::AuthorizationStatus::notDetermined) {
        return status;
    }
    struct Box {
        std::mutex mutex;
        speech::AuthorizationStatus status = speech::AuthorizationStatus::notDetermined;
        dispatch::Semaphore granted;
    };
    auto box = std::make_shared<Box>();  // the answer may come after we stopped waiting
    speech::requestAuthorization([box](speech::AuthorizationStatus answer) {
        {
            std::lock_guard lock(box->mutex);
            box->status = answer;
        }
        box->granted.signal();
    });
    box->granted.wait(std::chrono::seconds(15));
    // If no answer came in time, the box still holds notDetermined, and that is what the caller
    // gets.
    std::lock_guard lock(box->mutex);
    return box->status;
}

std::string authorizationText(speech::AuthorizationStatus status) {
    switch (status) {
        case speech::AuthorizationStatus::notDetermined:
            return "not_determined";
        case speech::AuthorizationStatus::denied:
            return "denied";
        case speech::AuthorizationStatus::restricted:
            return "restricted";
        case speech::AuthorizationStatus::authorized:
            return "authorized";
    }
    // Reached only by a value outside the listed ones; the switch has no default, so compilers can
    // warn when a new status is not handled.
    return "unknown";
}

PlatformRecognition recognizeClipSystemSync(const CorpusClip& clip,
                                            const std::filesystem::path& wavPath,
                                            double audioDurationSec, std::int64_t runIndex,
                                            bool authorized,
                                            const speech::SpeechRecognizerFactory& makeRecognizer) {
    PlatformRecognition outcome;
    outcome.sample.runIndex = runIndex;
    // The checks up to the request return early with a reason in the sample and no text, before
    // anything is timed.
    if (!authorized) {
        outcome.sample.error = "speech_auth_denied";
        return outcome;
    }
    std::error_code ignored;
    // With the error_code overload a failed check does not throw but yields false, so an
    // unreadable path is reported as missing too.
    if (!std::filesystem::exists(wavPath, ignored)) {
        outcome.sample.error = "missing_wav";
        return outcome;
    }
    auto recognizer = makeRecognizer(clip.locale);
    if (!recognizer || !recognizer->isAvailable()) {
        outcome.sample.error = "recognizer_unavailable";
        return outcome;
    }
    auto request = std::make_shared<speech::SpeechURLRecognitionRequest>(wavPath);
    request->shouldReportPartialResults = true;
    // On-device recognition is demanded wherever the recognizer supports it, and the sample
    // records which mode was asked for.
    outcome.sample.onDevice = recognizer->supportsOnDeviceRecognition();
    request->requiresOnDeviceRecognition = outcome.sample.onDevice;

    auto start = Clock::now();
    auto shared = std::make_shared<SharedRecognition>();
    auto finished = std::make_shared<dispatch::Semaphore>();
    // The handler needs a queue of its own because this thread is about to block; on the caller's
    // thread it could never run to signal the end.
    recognizer->setCallbackQueue(dispatch::SerialQueue::create("com.orvane.benchmark.recognition"));
    auto task = recognizer->recognitionTask(
        request,
        [shared, finished, start](const std::optional<speech::SpeechRecognitionResult>& result,
                                  const std::optional<Error>& error) {
            std::lock_guard lock(shared->mutex);
            if (result) {
                // Results of white space alone are ignored, so they neither set the first-text
                // time nor erase an earlier partial text.
                std::string text = trimWhiteSpace(result->formattedString);
                if (!text.empty()) {
                    if (!shared->firstTextMs) {
                        shared->firstTextMs = millisecondsSince(start);
                    }
                    shared->text = std::move(text);
                }
                // An error can follow a final result, or the reverse; testing done in both places
                // keeps it to one signal.
                if (result->isFinal && !shared->done) {
                    shared->done = true;
                    finished->signal();
                }
            }
            if (error) {
                // An error after some text is dropped: the text received so far stands and is
                // scored like a finished one.
                if (shared->text.empty()) {
                    shared->error = error->description;
                }
                if (!shared->done) {
                    shared->done = true;
                    finished->signal();
                }
            }
        });

    // The floor helps short clips: 6 s of audio gives 15, raised to 20 s, while 10 s gives 25 s.
    double limitSeconds = std::max(audioDurationSec * 2.5, 20.0);
    finished->wait(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(limitSeconds)));
    std::optional<double> firstTextMs;
    std::optional<std::string> error;
    {
        std::lock_guard lock(shared->mutex);
        // On a timeout the task is cancelled, but text already received is kept and scored; the
        // run counts as timed out only when there was none.
        if (!shared->done) {
            task->cancel();
            if (shared->text.empty()) {
                shared->error = "recognition_timeout";
            }
        }
        firstTextMs = shared->firstTextMs;
        outcome.text = shared->text;
        error = shared->error;
    }

    // Taken after the wait, so a run that timed out shows the full waiting time.
    double wallMs = millisecondsSince(start);
    double rtf = audioDurationSec > 0 ? wallMs / (audioDurationSec * 1000) : 0;
    // Stays at 1, the rate of a failed run, unless there is text and no error.
    double errorRate = 1;
    if (error) {
        outcome.sample.error = error;
    } else if (outcome.text.empty()) {
        outcome.sample.error = "empty_transcript";
    } else {
        errorRate = scoreHypothesis(clip, outcome.text);
    }
    outcome.sample.hypothesisChars = BenchmarkMetrics::graphemeCount(outcome.text);
    outcome.sample.wallMs = roundTo(wallMs, 1);
    // Without any text the first-text time falls back to the whole wall time.
    outcome.sample.ttfsMs = roundTo(firstTextMs.value_or(wallMs), 1);
    outcome.sample.rtf = roundTo(rtf, 4);
    outcome.sample.errorRate = roundTo(errorRate, 4);
    return outcome;
}

}  // namespace orvane::benchmark
