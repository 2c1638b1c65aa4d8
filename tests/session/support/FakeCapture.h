/*
 * Leaves every outcome of a capture session to the test. FakeEngines builds each engine with the
 * failure set for its kind and keeps it in `made`, so a test can inspect it after the code under
 * test has let go. Callbacks given to the tap, the microphone and the permissions are stored, and
 * run only when the test calls them, directly or through feed(), complete() and the answer
 * methods. Tap completions, and pack engine starts that are not held, are posted to the main
 * queue, so the test must drain it before their effects show.
 */
#pragma once
// Fakes for the capture lifecycle: speech engines that can fail to build or start, a tap and a
// microphone that expose their callbacks, and permissions whose answers the test gives. Test
// thread only (the buffer callbacks are called from the test thread too).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvane/session/ports/AudioCapture.h"
#include "Orvane/session/ports/Permissions.h"
#include "Orvane/session/ports/SpeechEngines.h"
#include "platform/audio/AudioFormat.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane::testing {

inline Error fakeError(std::string description) {
    // Domain and code are fixed, so only the description tells one fake failure from another.
    return Error{"FakeCapture", 1, std::move(description)};
}

// A mono 48 kHz buffer of `frames` frames.
inline std::shared_ptr<audio::PcmBuffer> monoBuffer(std::uint32_t frames = 480) {
    auto buffer =
        audio::PcmBuffer::create(audio::AudioFormat::make(48000, 1, false).value(), frames);
    // The length is set apart from the size given to create(), because the fakes' totals read
    // frameLength().
    buffer->setFrameLength(frames);
    return buffer;
}

class FakeEngine final : public OnDeviceASREngine {
  public:
    FakeEngine(std::string kind, std::optional<Error> startFailure)
        : kind(std::move(kind)), startFailure(std::move(startFailure)) {}

    Status start(const std::string& localeIdentifier) override {
        // Recorded before the failure check, so refused starts are listed too. The failure stays
        // in force: later starts fail as well until the test clears `startFailure`.
        startedWith.push_back(localeIdentifier);
        if (startFailure) {
            return *startFailure;
        }
        running = true;
        return success();
    }
    void appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) override {
        // Counted whether or not the engine is running, so audio that comes before start() or
        // after stop() shows in the total. Two default monoBuffer() buffers add 960.
        appendedFrames += buffer->frameLength();
    }
    void stop() override {
        // Repeated stops count as well, so a double stop shows as 2.
        ++stopCount;
        running = false;
    }

    std::string kind;  // "pack" or "platform"
    std::optional<Error> startFailure;
    std::vector<std::string> startedWith;
    bool running = false;
    int stopCount = 0;
    std::uint64_t appendedFrames = 0;
};

class FakeEngines final : public SpeechEngines {
  public:
    bool isPackReady() override { return packReady; }
    bool supports(const std::string& localeIdentifier) override {
        // rfind() at position 0 is a prefix test: "en-US" and "zh-Hans" pass, "fr-FR" does not.
        return localeIdentifier.rfind("en", 0) == 0 || localeIdentifier.rfind("zh", 0) == 0;
    }
    Result<std::shared_ptr<OnDeviceASREngine>> makePackEngine(int threads) override {
        // Noted before the failure check, so a failed build leaves an entry here but none in
        // `made`.
        packThreads.push_back(threads);
        if (packBuildFailure) {
            return *packBuildFailure;
        }
        return std::shared_ptr<OnDeviceASREngine>(remember("pack", packStartFailure));
    }
    // Starts the engine later on the main queue, as the loader thread would; with holdPackLoads
    // the starts wait for finishPackLoads().
    void startPackEngine(std::shared_ptr<OnDeviceASREngine> engine, std::string localeIdentifier,
                         std::function<void(Status)> completion) override {
        // The captured copies keep the engine alive until the load has run, even if the caller
        // drops it.
        auto load = [engine, localeIdentifier, completion] {
            completion(engine->start(localeIdentifier));
        };
        if (holdPackLoads) {
            heldLoads.push_back(std::move(load));
        } else {
            dispatch::mainQueue()->async(std::move(load));
        }
    }
    void finishPackLoads() {
        // The list is emptied before any load runs, so a completion that starts another held load
        // adds to a new list instead of changing the one being walked. That load waits for the
        // next call.
        for (auto& load : std::exchange(heldLoads, {})) {
            load();
        }
    }
    std::shared_ptr<OnDeviceASREngine> makePlatformEngine() override {
        return remember("platform", platformStartFailure);
    }

    bool holdPackLoads = false;
    std::vector<std::function<void()>> heldLoads;
    bool packReady = false;
    // Copied into an engine when it is made, so a change here does not reach engines already
    // built.
    std::optional<Error> packBuildFailure, packStartFailure, platformStartFailure;
    std::vector<int> packThreads;
    std::vector<std::shared_ptr<FakeEngine>> made;

  private:
    std::shared_ptr<FakeEngine> remember(const char* kind, const std::optional<Error>& failure) {
        made.push_back(std::make_shared<FakeEngine>(kind, failure));
        return made.back();
    }
};

class FakeTap final : public AudioTap {
  public:
    void setBufferCallback(AudioBufferCallback callback) override {
        buffer = std::move(callback);
        // Clearing the callback with an empty one counts too.
        ++bufferCallbackSets;
    }
    void setStatusCallbacks(StatusCallbacks callbacks) override { status = std::move(callbacks); }
    void start(std::function<void(Status)> done) override { completion = std::move(done); }
    void stop() override { ++stopCount; }

    // Delivers the start completion as the real tap does: later, on the main queue.
    void complete(Status result) {
        // The completion is copied when posted, so a start() made before the queue drains cannot
        // redirect this result.
        dispatch::mainQueue()->async([done = completion, result] { done(result); });
    }
    // Runs the callback before returning. One must be set, since calling an empty std::function
    // throws.
    void feed(std::uint32_t frames = 480) { buffer(monoBuffer(frames)); }

    AudioBufferCallback buffer;
    int bufferCallbackSets = 0;
    StatusCallbacks status;
    std::function<void(Status)> completion;
    int stopCount = 0;
};

class FakeMic final : public MicSource {
  public:
    explicit FakeMic(std::optional<Error> failure) : failure(std::move(failure)) {}
    void setBufferCallback(AudioBufferCallback callback) override { buffer = std::move(callback); }
    Status start() override {
        ++startCount;
        // The explicit Status gives both branches of the conditional one type.
        return failure ? Status(*failure) : success();
    }
    void stop() override { ++stopCount; }

    std::optional<Error> failure;
    AudioBufferCallback buffer;
    int startCount = 0, stopCount = 0;
};

// Answers stay pending until the test gives them, in the order asked.
class PendingPermissions final : public Permissions {
  public:
    void requestSpeechAuthorization(std::function<void(SpeechAuthorization)> answer) override {
        speech.push_back(std::move(answer));
    }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override {
        mic.push_back(std::move(answer));
    }
    void answerSpeech(SpeechAuthorization status) { takeFirst(speech)(status); }
    void answerMic(bool granted) { takeFirst(mic)(granted); }

    std::vector<std::function<void(SpeechAuthorization)>> speech;
    std::vector<std::function<void(bool)>> mic;

  private:
    template <typename F>
    static F takeFirst(std::vector<F>& pending) {
        // Taken off the list before the caller runs it, so an answer that triggers a new request
        // can append to the list. at() throws when nothing is pending.
        F first = std::move(pending.at(0));
        pending.erase(pending.begin());
        return first;
    }
};

}  // namespace orvane::testing
