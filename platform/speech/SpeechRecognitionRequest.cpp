/*
 * Passes live audio from capture threads to the decoding thread through one queue guarded by a
 * mutex. append() adds copies and keeps a running total of their seconds, which decides when old
 * audio is dropped; waitAndTake() empties the queue and resets that total. endAudio() and
 * interrupt() add no audio and only wake the waiter to check its condition again.
 */
#include "platform/speech/SpeechRecognitionRequest.h"

#include "platform/audio/PcmBuffer.h"

namespace orvane::speech {
namespace {

double secondsOf(const audio::PcmBuffer& buffer) {
    return buffer.format().sampleRate > 0 ? buffer.frameLength() / buffer.format().sampleRate : 0;
}

}  // namespace

void SpeechAudioBufferRecognitionRequest::append(const audio::PcmBuffer& buffer) {
    if (buffer.frameLength() == 0) {
        return;
    }
    // Copied before the mutex is taken, so the lock covers only the queue bookkeeping.
    std::shared_ptr<audio::PcmBuffer> copy = buffer.copy();
    if (!copy) {
        return;  // out of memory: losing this buffer beats stalling the audio thread
    }
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return;
        }
        queuedSeconds_ += secondsOf(*copy);
        queued_.push_back(std::move(copy));
        // The newest buffer always stays, even if it alone exceeds the limit. With 20 s queued, a
        // 15 s buffer makes 35 s, so the 20 s one goes and 15 s remain.
        while (queuedSeconds_ > kMaximumQueuedSeconds && queued_.size() > 1) {
            const double dropped = secondsOf(*queued_.front());
            queued_.pop_front();
            queuedSeconds_ -= dropped;
            droppedSeconds_ += dropped;
        }
    }
    changed_.notify_one();
}

void SpeechAudioBufferRecognitionRequest::endAudio() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

void SpeechAudioBufferRecognitionRequest::interrupt() {
    {
        std::lock_guard lock(mutex_);  // orders the caller's flag before the waiter's check
    }
    changed_.notify_all();
}

double SpeechAudioBufferRecognitionRequest::droppedSeconds() const {
    std::lock_guard lock(mutex_);
    return droppedSeconds_;
}

}  // namespace orvane::speech
