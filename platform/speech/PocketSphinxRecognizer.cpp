/*
 * Runs each recognition task on its own detached thread, from leased decoder to result handler.
 * The thread takes a decoder, turns the request's audio into 16 kHz samples and feeds them in
 * fixed chunks to a Recognition, which finds utterance ends and delivers text. Buffer requests
 * share the recognizer's decoder slot and so run one after the other, while file requests take a
 * decoder from the pool. Cancelling sets one atomic flag that the loops, the waits and the
 * delivery all check.
 */
#include "platform/speech/PocketSphinxRecognizer.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/audio/AudioFile.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/speech/Pcm16kStream.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechRecognitionRequest.h"

namespace orvane::speech {
namespace {

// One mutex serves all recognizers. It is held only to copy or replace a queue pointer.
std::mutex& callbackQueueMutex() {
    static std::mutex mutex;
    return mutex;
}

// Accepts "en", "EN-gb" and "en_US". "eng" is refused, because the third character must be a
// separator.
bool isEnglish(const std::string& localeIdentifier) {
    if (localeIdentifier.size() < 2) {
        return false;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(localeIdentifier[0]) == 'e' && lower(localeIdentifier[1]) == 'n' &&
           (localeIdentifier.size() == 2 || localeIdentifier[2] == '-' ||
            localeIdentifier[2] == '_');
}

Error noSpeechError() {
    return Error{errorcode::kErrorDomain, errorcode::kNoSpeech, "No speech detected"};
}

// Shared by the task handle and its decoding thread, which may outlive the handle.
class TaskState final : public SpeechRecognitionTask,
                        public std::enable_shared_from_this<TaskState> {
  public:
    TaskState(std::shared_ptr<SpeechRecognitionRequest> request, ResultHandler handler,
              std::shared_ptr<dispatch::Queue> callbackQueue,
              std::shared_ptr<PocketSphinxDecoder::Slot> liveDecoder)
        : request_(std::move(request)),
          handler_(std::move(handler)),
          callbackQueue_(std::move(callbackQueue)),
          bufferRequest_(dynamic_cast<SpeechAudioBufferRecognitionRequest*>(request_.get())),
          liveDecoder_(std::move(liveDecoder)) {}

    // The flag is set before the wake-ups, or a waiter could check it too early and sleep on. A
    // live task can be waiting in either of two places, for audio or for the slot's decoder, so
    // both are woken. A file task has no such wait and sees the flag between chunks and blocks.
    void cancel() override {
        cancelled_ = true;
        if (bufferRequest_) {
            bufferRequest_->interrupt();
            liveDecoder_->interrupt();
        }
    }
    bool isCancelled() const override { return cancelled_; }

    void run();

  private:
    // Decodes 16 kHz samples chunk by chunk and reports hypotheses. A live request ends at the
    // first utterance that ends with text; a file request joins its utterances.
    class Recognition;

    void deliver(std::optional<SpeechRecognitionResult> result, std::optional<Error> error);
    void runBuffers(PocketSphinxDecoder::Lease& decoder);
    void runFile(PocketSphinxDecoder::Lease& decoder, const std::filesystem::path& url);

    std::shared_ptr<SpeechRecognitionRequest> request_;
    ResultHandler handler_;
    std::shared_ptr<dispatch::Queue> callbackQueue_;
    // Points into request_, which keeps it alive, and is null for a request of another kind. It
    // must stay declared after request_, from which it is initialized.
    SpeechAudioBufferRecognitionRequest* bufferRequest_;
    const std::shared_ptr<PocketSphinxDecoder::Slot> liveDecoder_;
    std::atomic<bool> cancelled_{false};
};

class TaskState::Recognition {
  public:
    Recognition(TaskState& task, PocketSphinxDecoder::Lease& decoder, bool live)
        : task_(task), decoder_(decoder), live_(live) {
        decoder_->startUtterance();
    }

    // Returns true when the recognition has ended (a live request's final was delivered).
    bool feed(const std::vector<std::int16_t>& samples) {
        // Samples arrive in blocks of any size, but the decoder gets whole chunks. Two and a half
        // chunks make two steps, and the remaining half waits in front of the next block.
        pending_.insert(pending_.end(), samples.begin(), samples.end());
        std::size_t offset = 0;
        bool ended = false;
        while (!ended && pending_.size() - offset >= PocketSphinxRecognizer::kChunkSamples &&
               !task_.isCancelled()) {
            ended = step({pending_.data() + offset, PocketSphinxRecognizer::kChunkSamples});
            offset += PocketSphinxRecognizer::kChunkSamples;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(offset));
        return ended;
    }

    // End of audio: decodes what is left and delivers the final text, or the no-speech error.
    void finish() {
        // The remainder is shorter than a chunk. If it closes a live utterance, step() has already
        // delivered the final result, and a second one must not follow.
        if (!pending_.empty() && step(pending_)) {
            return;
        }
        append(decoder_->endUtterance());
        if (joined_.empty()) {
            task_.deliver(std::nullopt, noSpeechError());
        } else {
            task_.deliver(SpeechRecognitionResult{joined_, true}, std::nullopt);
        }
    }

  private:
    // Decodes one chunk, reports a changed partial text, then looks for the change from speech to
    // silence that ends an utterance. Returns true only when a live request's final text was
    // delivered.
    bool step(std::span<const std::int16_t> chunk) {
        decoder_->process(chunk);
        const bool speech = decoder_->inSpeech();
        // Stays set once speech is heard, so silence before the first word does not end an
        // utterance.
        inUtterance_ = inUtterance_ || speech;
        if (inUtterance_ && task_.request_->shouldReportPartialResults) {
            std::string hypothesis = decoder_->hypothesis();
            if (hypothesis != lastHypothesis_) {
                lastHypothesis_ = hypothesis;
                if (!hypothesis.empty()) {
                    // Earlier utterances are put in front: with "good morning" joined and "every"
                    // as the new hypothesis, the partial text is "good morning every".
                    task_.deliver(SpeechRecognitionResult{joinedWith(hypothesis), false},
                                  std::nullopt);
                }
            }
        }
        if (inUtterance_ && !speech) {  // the decoder left speech: the utterance is over
            inUtterance_ = false;
            // Cleared so that the next utterance is reported even if it begins with the same text.
            lastHypothesis_.clear();
            append(decoder_->endUtterance());
            // A noise that gave no words does not end a live request; it goes on listening in a
            // new utterance.
            if (live_ && !joined_.empty()) {
                task_.deliver(SpeechRecognitionResult{joined_, true}, std::nullopt);
                return true;
            }
            decoder_->startUtterance();
        }
        return false;
    }

    std::string joinedWith(const std::string& text) const {
        return joined_.empty() ? text : joined_ + " " + text;
    }
    void append(const std::string& text) {
        if (!text.empty()) {
            joined_ = joinedWith(text);
        }
    }

    TaskState& task_;
    PocketSphinxDecoder::Lease& decoder_;
    const bool live_;
    std::vector<std::int16_t> pending_;
    bool inUtterance_ = false;
    std::string lastHypothesis_;
    std::string joined_;
};

// Without a queue the handler runs right here on the decoding thread. With one, the flag is
// checked again when the block runs, because the task may be cancelled while the block waits. The
// block holds a reference to the state, so it can run after the thread has ended.
void TaskState::deliver(std::optional<SpeechRecognitionResult> result, std::optional<Error> error) {
    if (cancelled_) {
        return;
    }
    if (!callbackQueue_) {
        handler_(result, error);
        return;
    }
    callbackQueue_->async(
        [self = shared_from_this(), result = std::move(result), error = std::move(error)] {
            if (!self->cancelled_) {
                self->handler_(result, error);
            }
        });
}

void TaskState::run() {
    dispatch::setCurrentThreadName("com.orvane.speech-recognizer");
    // The lease lives until run() returns, so the decoder goes back only when recognition is over.
    // If the live wait is cancelled, the error goes to deliver(), which drops it because the flag
    // is set; the handler hears nothing.
    auto decoder = bufferRequest_ ? liveDecoder_->acquire([this] { return cancelled_.load(); })
                                  : PocketSphinxDecoder::acquire();
    if (!decoder) {
        deliver(std::nullopt, decoder.error());
        return;
    }
    if (bufferRequest_) {
        runBuffers(decoder.value());
    } else if (auto* file = dynamic_cast<SpeechURLRecognitionRequest*>(request_.get())) {
        runFile(decoder.value(), file->url);
    }
}

void TaskState::runBuffers(PocketSphinxDecoder::Lease& decoder) {
    Recognition recognition(*this, decoder, true);
    Pcm16kStream stream;
    while (!cancelled_) {
        // Returns early when cancelled, and the checks below then leave without delivering.
        auto taken = bufferRequest_->waitAndTake([this] { return cancelled_.load(); });
        for (const auto& buffer : taken.buffers) {
            if (cancelled_) {
                return;
            }
            auto samples = stream.convert(buffer);
            if (!samples) {
                deliver(std::nullopt, samples.error());
                return;
            }
            if (recognition.feed(samples.value())) {
                return;
            }
        }
        // Tested after the taken buffers are decoded, since the last ones can arrive together with
        // the end mark. If flushing the resampler fails, the text decoded so far is still
        // delivered.
        if (taken.ended && !cancelled_) {
            if (auto tail = stream.finish(); tail && recognition.feed(tail.value())) {
                return;
            }
            recognition.finish();
            return;
        }
    }
}

void TaskState::runFile(PocketSphinxDecoder::Lease& decoder, const std::filesystem::path& url) {
    // Puts all failures of the file under one error code and keeps the cause in the description.
    auto unreadable = [](const Error& error) {
        return Error{errorcode::kErrorDomain, errorcode::kAudioUnreadable,
                     "Unable to read audio file: " + error.description};
    };
    auto file = audio::AudioFile::openForReading(url);
    if (!file) {
        deliver(std::nullopt, unreadable(file.error()));
        return;
    }
    Recognition recognition(*this, decoder, false);
    Pcm16kStream stream;
    const audio::AudioFormat& format = file.value()->processingFormat();
    const std::uint32_t chunkFrames =
        audio::AudioFile::blockFrames(format, 16384, PocketSphinxDecoder::kSampleRate);
    auto buffer = audio::PcmBuffer::create(format, chunkFrames);
    if (!buffer) {
        deliver(std::nullopt, unreadable(Error{errorcode::kErrorDomain, errorcode::kAudioUnreadable,
                                               "out of memory"}));
        return;
    }
    while (!cancelled_) {
        if (auto read = file.value()->read(*buffer, chunkFrames); !read) {
            deliver(std::nullopt, unreadable(read.error()));
            return;
        }
        // An empty read marks the end of the file; read errors were handled above.
        if (buffer->frameLength() == 0) {
            break;
        }
        auto samples = stream.convert(buffer);
        if (!samples) {
            deliver(std::nullopt, unreadable(samples.error()));
            return;
        }
        // The result can be ignored, because feed() returns true only for live requests.
        recognition.feed(samples.value());
    }
    // A failed flush loses only the tail, and finish() still delivers the text before it.
    if (auto tail = stream.finish(); tail && !cancelled_) {
        recognition.feed(tail.value());
    }
    if (!cancelled_) {
        recognition.finish();
    }
}

}  // namespace

AuthorizationStatus authorizationStatus() {
    return AuthorizationStatus::authorized;
}

// No permission is asked for. The completion goes through a global queue, so the caller must not
// expect it to have run when this returns.
void requestAuthorization(std::function<void(AuthorizationStatus)> completion) {
    dispatch::globalQueue(dispatch::Priority::userInitiated)
        ->async(
            [completion = std::move(completion)] { completion(AuthorizationStatus::authorized); });
}

std::shared_ptr<SpeechRecognizer> makeSystemSpeechRecognizer(const std::string& localeIdentifier) {
    return PocketSphinxRecognizer::create(localeIdentifier);
}

// Returns null when the locale is not English or the model files are missing, so callers must
// check the result.
std::shared_ptr<PocketSphinxRecognizer> PocketSphinxRecognizer::create(
    const std::string& localeIdentifier) {
    if (!isEnglish(localeIdentifier) || !PocketSphinxDecoder::modelInstalled()) {
        return nullptr;
    }
    return std::shared_ptr<PocketSphinxRecognizer>(new PocketSphinxRecognizer);
}

void PocketSphinxRecognizer::setCallbackQueue(std::shared_ptr<dispatch::Queue> queue) {
    std::lock_guard lock(callbackQueueMutex());
    // Affects only tasks started later; each running task keeps the queue it copied at its start.
    callbackQueue_ = std::move(queue);
}

std::shared_ptr<SpeechRecognitionTask> PocketSphinxRecognizer::recognitionTask(
    std::shared_ptr<SpeechRecognitionRequest> request, ResultHandler handler) {
    std::shared_ptr<dispatch::Queue> queue;
    {
        std::lock_guard lock(callbackQueueMutex());
        queue = callbackQueue_;
    }
    // Every task gets the same slot, but only buffer requests use it. That is how live tasks of
    // one recognizer inherit the decoder's adaptation.
    auto state =
        std::make_shared<TaskState>(std::move(request), std::move(handler), queue, liveDecoder_);
    // The thread keeps the state alive; dropping the handle cancels without waiting for it.
    std::thread([state] { state->run(); }).detach();
    // The handle's deleter holds the state and cancels it instead of deleting it. Handing out the
    // state's own pointer would let a dropped task run on and call its handler. The state is freed
    // once the handle, the thread and any queued delivery have let go.
    return std::shared_ptr<SpeechRecognitionTask>(
        state.get(), [state](SpeechRecognitionTask*) { state->cancel(); });
}

}  // namespace orvane::speech
