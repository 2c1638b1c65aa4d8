#pragma once
// What a recognition task decodes: live audio buffers appended by capture, or an audio file.
//
// Threads: append() is called on audio threads and only copies the buffer and queues it;
// endAudio() and the flags may be set from any thread; the recognizer takes the audio on its
// own decoding thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

namespace orvane::audio {
class PcmBuffer;
}

namespace orvane::speech {

class SpeechRecognitionRequest {
  public:
    virtual ~SpeechRecognitionRequest() = default;
    bool shouldReportPartialResults = false;
    bool requiresOnDeviceRecognition = false;
};

// Live audio in any format. When decoding falls behind, the oldest audio beyond
// kMaximumQueuedSeconds is dropped, so memory stays bounded and recognition catches up.
class SpeechAudioBufferRecognitionRequest final : public SpeechRecognitionRequest {
  public:
    static constexpr double kMaximumQueuedSeconds = 30.0;

    // Copies the samples of `buffer` and queues the copy; an empty buffer is ignored.
    void append(const audio::PcmBuffer& buffer);
    // No audio follows; the queued audio is still decoded.
    void endAudio();

    // For the recognizer: waits until audio is queued, the audio has ended or `interrupted()`
    // holds (re-checked after interrupt()). Returns the queued buffers (empty when none) and
    // whether the audio has ended.
    struct Taken {
        std::deque<std::shared_ptr<audio::PcmBuffer>> buffers;
        bool ended = false;
    };
    template <typename Predicate>
    Taken waitAndTake(Predicate interrupted) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queued_.empty() || ended_ || interrupted(); });
        Taken taken{std::move(queued_), ended_};
        queued_.clear();
        queuedSeconds_ = 0;
        return taken;
    }
    // Wakes a waiting recognizer so that it re-checks its interruption.
    void interrupt();
    // Seconds of audio dropped so far because decoding fell behind.
    double droppedSeconds() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<audio::PcmBuffer>> queued_;
    double queuedSeconds_ = 0;
    double droppedSeconds_ = 0;
    bool ended_ = false;
};

// A whole audio file in any format the audio layer reads; its end is the end of audio.
class SpeechURLRecognitionRequest final : public SpeechRecognitionRequest {
  public:
    explicit SpeechURLRecognitionRequest(std::filesystem::path url) : url(std::move(url)) {}
    const std::filesystem::path url;
};

}  // namespace orvane::speech
