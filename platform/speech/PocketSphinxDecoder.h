#pragma once
// One PocketSphinx decoder with the en-US model, decoding 16 kHz mono 16-bit audio.
// A decoder is used by one thread at a time. Decoders come from a process-wide pool: the
// model is loaded when the pool first has none free and the decoder is kept for the next task,
// so later tasks never reload it. A decoder adapts to the audio it hears (noise level, cepstral
// mean); a lease from the pool starts from the model's initial state, so what was decoded
// before never changes a result. A Slot keeps one decoder, adaptation included, across the
// tasks of one live run.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"

struct ps_decoder_s;

namespace orvane::speech {

class PocketSphinxDecoder {
  public:
    // Where Debian's pocketsphinx-en-us installs the model.
    static constexpr const char* kModelDirectory = "/usr/share/pocketsphinx/model/en-us";
    static constexpr int kSampleRate = 16000;

    // True when the model files are installed (checked once).
    static bool modelInstalled();

    // A decoder from the pool in the model's initial state, returned to the pool when the lease
    // is dropped. Any thread; loading a model takes a while, so call from a decoding thread,
    // never the main thread.
    class Lease;
    class Slot;
    static Result<Lease> acquire();
    // How many times this process has loaded the model.
    static int loadCountForTesting();
    // Called with every block of samples any decoder is given, on its decoding thread, until
    // replaced; an empty function stops it.
    using InputObserver = std::function<void(std::span<const std::int16_t>)>;
    static void observeInputForTesting(InputObserver observer);

    // Starts a new utterance, forgetting the previous one.
    void startUtterance();
    // Decodes more audio of the current utterance.
    void process(std::span<const std::int16_t> samples);
    // True when the audio given last held speech, as the decoder's voice detection judges.
    bool inSpeech() const;
    // The best hypothesis of the current utterance so far ("" when none).
    std::string hypothesis() const;
    // Ends the utterance and returns its final hypothesis.
    std::string endUtterance();

    ~PocketSphinxDecoder();

  private:
    PocketSphinxDecoder(ps_decoder_s* decoder);
    static Result<std::unique_ptr<PocketSphinxDecoder>> load();
    // Back to the state the model was loaded in: a new stream with the initial cepstral mean.
    void resetAdaptation();

    ps_decoder_s* decoder_;
    bool inUtterance_ = false;
    // The live cepstral-mean state right after loading.
    std::vector<float> initialMean_, initialSum_;
    std::int32_t initialFrames_ = 0;
};

class PocketSphinxDecoder::Lease {
  public:
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    PocketSphinxDecoder* operator->() const { return decoder_.get(); }

  private:
    friend class PocketSphinxDecoder;
    friend class Slot;
    Lease(std::unique_ptr<PocketSphinxDecoder> decoder, std::shared_ptr<Slot> slot)
        : decoder_(std::move(decoder)), slot_(std::move(slot)) {}

    std::unique_ptr<PocketSphinxDecoder> decoder_;
    std::shared_ptr<Slot> slot_;  // where the decoder goes back; none: the pool
};

// One decoder for the tasks of a live run, taken one after the other: a task started while the
// previous one is still ending waits for its decoder rather than loading a second model, and
// the decoder's adaptation to the meeting carries over. The decoder goes back to the pool when
// the slot and its last lease are gone. Any thread.
class PocketSphinxDecoder::Slot : public std::enable_shared_from_this<Slot> {
  public:
    static std::shared_ptr<Slot> create() { return std::shared_ptr<Slot>(new Slot); }
    ~Slot();

    // The slot's decoder once no other lease holds it (the first call takes one from the
    // pool). Gives up with the cancelled error when `interrupted()` holds, re-checked after
    // interrupt().
    template <typename Predicate>
    Result<Lease> acquire(Predicate interrupted) {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !leased_ || interrupted(); });
        if (leased_) {
            return cancelledError();
        }
        leased_ = true;
        lock.unlock();
        return leaseHeld();
    }
    // Wakes a waiting acquire() so that it re-checks its interruption.
    void interrupt();

  private:
    friend class PocketSphinxDecoder;
    Slot() = default;
    static Error cancelledError();
    // The decoder for the caller, who has just marked the slot leased.
    Result<Lease> leaseHeld();
    void giveBack(std::unique_ptr<PocketSphinxDecoder> decoder);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::unique_ptr<PocketSphinxDecoder> decoder_;
    bool leased_ = false;
};

}  // namespace orvane::speech
