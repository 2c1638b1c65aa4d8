/*
 * Feeds audio to the current recognition task and turns that task's callbacks into transcript
 * lines and errors on the main queue. startTaskLocked() gives each task a new generation number,
 * which its result handler and its rotation timer carry along; whatever comes back with an older
 * number is dropped. Timer, final results and end-of-task errors meet in rotateIfCurrent(), which
 * takes the unfinished text and starts the next task. lock_ is not recursive and is released
 * before a method that takes it again is called.
 */
#include "core/speech/SystemRecognizerASREngine.h"

#include <algorithm>

#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/Timer.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "platform/text/Unicode.h"

namespace orvane {
namespace {

// An interleaved buffer holds all channels in one plane, so 480 stereo frames are 960 samples
// there, but 480 in each plane otherwise. A buffer without samples counts as silent.
bool isDigitalSilence(const audio::PcmBuffer& buffer) {
    for (std::uint32_t plane = 0; plane < buffer.planeCount(); ++plane) {
        const float* samples = buffer.plane(plane);
        const std::size_t count = std::size_t(buffer.frameLength()) *
                                  (buffer.format().interleaved ? buffer.format().channelCount : 1);
        if (std::any_of(samples, samples + count, [](float s) { return s != 0.0f; })) {
            return false;
        }
    }
    return true;
}

// The recognizer's codes for a task that ended without an error worth reporting.
bool isRotationCode(long code) {
    return code == speech::errorcode::kRequestEnded || code == speech::errorcode::kNoSpeech ||
           code == speech::errorcode::kCancelled;
}

}  // namespace

std::shared_ptr<SystemRecognizerASREngine> SystemRecognizerASREngine::create(
    speech::SpeechRecognizerFactory makeRecognizer) {
    return std::shared_ptr<SystemRecognizerASREngine>(
        new SystemRecognizerASREngine(std::move(makeRecognizer)));
}

SystemRecognizerASREngine::~SystemRecognizerASREngine() {
    // No lock is needed: the last owner is gone, so the callbacks' weak.lock() fails and no other
    // thread can enter.
    endTaskHoldingLock();
}

// Leaves request_ and task_ set; the callers reset or replace them under the same lock. Each may
// be null, as before the first task.
void SystemRecognizerASREngine::endTaskHoldingLock() {
    if (rotationTimer_) {
        rotationTimer_->cancel();
        rotationTimer_.reset();
    }
    if (request_) {
        request_->endAudio();
    }
    if (task_) {
        task_->cancel();
    }
}

Status SystemRecognizerASREngine::start(const std::string& localeIdentifier) {
    // Ends any earlier session first, so a failure below leaves the engine stopped, not running
    // with the old locale.
    stop();
    auto recognizer = makeRecognizer_(localeIdentifier);
    if (!recognizer || !recognizer->isAvailable()) {
        return Error{kErrorDomain, kRecognizerUnavailable,
                     "On-device speech recognizer unavailable for " + localeIdentifier + "."};
    }
    {
        std::lock_guard lock(lock_);
        recognizer_ = std::move(recognizer);
        activeLocale_ = localeIdentifier;
        isRunning_ = true;
    }
    startTaskLocked();
    return success();
}

void SystemRecognizerASREngine::appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) {
    if (!buffer) {
        return;
    }
    const bool silent = isDigitalSilence(*buffer);
    std::shared_ptr<speech::SpeechAudioBufferRecognitionRequest> request;
    {
        std::lock_guard lock(lock_);
        if (!silent) {
            digitalSilenceSeconds_ = 0;
        } else if (digitalSilenceSeconds_ >= kDigitalSilenceSeconds) {
            return;
        } else if (buffer->format().sampleRate > 0) {
            digitalSilenceSeconds_ += buffer->frameLength() / buffer->format().sampleRate;
        }
        request = request_;
    }
    // Appending happens outside lock_, so results and rotations need not wait for it; the local
    // pointer keeps the request alive if a rotation replaces request_ meanwhile.
    if (request) {
        request->append(*buffer);
    }
}

void SystemRecognizerASREngine::stop() {
    std::lock_guard lock(lock_);
    isRunning_ = false;
    // Makes callbacks still on their way from the ended task stale, even if start() sets
    // isRunning_ again before they arrive.
    ++generation_;
    endTaskHoldingLock();
    task_.reset();
    request_.reset();
    recognizer_.reset();
    activeLocale_.reset();
    lastReported_.clear();
    digitalSilenceSeconds_ = 0;
}

void SystemRecognizerASREngine::startTaskLocked() {
    std::lock_guard lock(lock_);
    // stop() may have run after the caller released lock_ and before it was taken here.
    if (!isRunning_ || !recognizer_) {
        return;
    }
    endTaskHoldingLock();
    const std::uint64_t generation = ++generation_;

    auto request = std::make_shared<speech::SpeechAudioBufferRecognitionRequest>();
    request->shouldReportPartialResults = true;
    if (recognizer_->supportsOnDeviceRecognition()) {
        request->requiresOnDeviceRecognition = true;
    }
    request_ = request;
    lastReported_.clear();

    // The engine owns the timer and the task, so strong pointers in their callbacks would form a
    // cycle and keep it alive.
    std::weak_ptr<SystemRecognizerASREngine> weak = weak_from_this();
    rotationTimer_ =
        dispatch::Timer::oneShot(dispatch::globalQueue(dispatch::Priority::utility),
                                 dispatch::fromSeconds(kRotationSeconds), [weak, generation] {
                                     if (auto self = weak.lock()) {
                                         self->rotateIfCurrent(generation, true);
                                     }
                                 });
    // lock_ is held during this call and handleResult() takes it, so the handler must not be run
    // from inside recognitionTask().
    task_ = recognizer_->recognitionTask(
        request, [weak, generation](const std::optional<speech::SpeechRecognitionResult>& result,
                                    const std::optional<Error>& error) {
            if (auto self = weak.lock()) {
                self->handleResult(generation, result, error);
            }
        });
}

void SystemRecognizerASREngine::handleResult(
    std::uint64_t generation, const std::optional<speech::SpeechRecognitionResult>& result,
    const std::optional<Error>& error) {
    {
        std::lock_guard lock(lock_);
        if (generation != generation_ || !isRunning_) {
            return;
        }
    }
    if (result) {
        std::string text = trimWhiteSpace(result->formattedString);
        // Repeated partials are dropped, but a final passes even when its text is unchanged:
        // "hello", "hello" and a final "hello" give one partial and one final line. An empty text
        // is not delivered.
        bool deliver = false;
        {
            std::lock_guard lock(lock_);
            // A timed rotation may have replaced the task since the check above.
            if (generation == generation_ && !text.empty() &&
                (text != lastReported_ || result->isFinal)) {
                lastReported_ = text;
                deliver = true;
            }
        }
        if (deliver) {
            postTranscript(std::move(text), result->isFinal);
        }
        if (result->isFinal) {
            // The final text was just posted and is still in lastReported_; emitting pending text
            // here would deliver it twice.
            rotateIfCurrent(generation, false);
        }
    }
    // After a final result the rotation above has moved the generation on, so an end-of-task error
    // in the same call does not rotate again.
    if (error) {
        if (isRotationCode(error->code)) {
            rotateIfCurrent(generation, true);
        } else {
            // The task is not replaced; the rotation timer stays armed.
            postError(error->localizedDescription());
        }
    }
}

void SystemRecognizerASREngine::rotateIfCurrent(std::uint64_t generation, bool emitPending) {
    std::string pending;
    {
        std::lock_guard lock(lock_);
        if (generation != generation_ || !isRunning_) {
            return;
        }
        // Taking the text under the lock means a second rotation that slips in before the next
        // task starts finds it empty and can't deliver it again. clear() is needed because a
        // moved-from string has no specified content.
        pending = std::move(lastReported_);
        lastReported_.clear();
    }
    if (emitPending && !pending.empty()) {
        std::weak_ptr<SystemRecognizerASREngine> weak = weak_from_this();
        dispatch::mainQueue()->async([weak, pending = std::move(pending)] {
            if (auto self = weak.lock(); self && self->onTranscript) {
                self->onTranscript(pending, true);
            }
        });
    }
    // Comes after the pending line is queued, so that line is ahead of those of the next task.
    startTaskLocked();
}

void SystemRecognizerASREngine::postTranscript(std::string text, bool isFinal) {
    // The strong pointer keeps the engine alive until the line is delivered, unlike the weak one
    // in rotateIfCurrent(), where the line is dropped with the engine. A line queued before stop()
    // still arrives after it.
    dispatch::mainQueue()->async([self = shared_from_this(), text = std::move(text), isFinal] {
        if (self->onTranscript) {
            self->onTranscript(text, isFinal);
        }
    });
}

void SystemRecognizerASREngine::postError(std::string message) {
    dispatch::mainQueue()->async([self = shared_from_this(), message = std::move(message)] {
        if (self->onError) {
            self->onError(message);
        }
    });
}

}  // namespace orvane
