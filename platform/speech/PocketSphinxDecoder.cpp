/*
 * Wraps a PocketSphinx decoder and passes decoders between a process-wide pool, leases and slots.
 * Loading starts with an empty dictionary, reads the language model, then installs the words that
 * model knows; if that fails, the whole dictionary is loaded. A decoder is owned by exactly one
 * holder at a time: the pool's free list, a Lease or a Slot. A Lease's destructor closes any open
 * utterance and sends the decoder back where it came from. The pool and each slot have their own
 * mutex, and neither is held while a model loads.
 */
#include "platform/speech/PocketSphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <type_traits>

#include "platform/base/CHandle.h"
#include "platform/files/ExportFiles.h"
#include "platform/files/FileDescriptor.h"
#include "platform/speech/LanguageModelDictionary.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::speech {
namespace {

// initialMean_ and initialSum_ are float vectors copied to and from the library's mfcc_t arrays,
// so another element type would convert the values on the way.
static_assert(std::is_same_v<mfcc_t, float>, "the cepstral state is kept as float");

// Holds only decoders nobody is using; the mutex guards the list, not the decoders. They may come
// back still adapted, as the reset is done when one is taken out.
struct Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<PocketSphinxDecoder>> free;
};

std::atomic<int> loads{0};

// The atomic flag lets process() skip the mutex while nothing is observing. The function itself is
// read and replaced only under the mutex.
struct Observer {
    std::atomic<bool> set{false};
    std::mutex mutex;
    PocketSphinxDecoder::InputObserver function;
};

Observer& inputObserver() {
    static Observer* instance = new Observer;  // never destroyed, as the pool
    return *instance;
}

Pool& pool() {
    static Pool* instance = new Pool;  // never destroyed: leases may return at process exit
    return *instance;
}

std::string modelPath(const char* relative) {
    return std::string(PocketSphinxDecoder::kModelDirectory) + "/" + relative;
}

}  // namespace

bool PocketSphinxDecoder::modelInstalled() {
    // The error_code overload makes a failed lookup count as not installed instead of throwing.
    static const bool installed = [] {
        std::error_code error;
        return std::filesystem::exists(modelPath("en-us"), error) &&
               std::filesystem::exists(modelPath("en-us.lm.bin"), error) &&
               std::filesystem::exists(modelPath("cmudict-en-us.dict"), error);
    }();
    return installed;
}

namespace {

// A file PocketSphinx can open by name that holds `text` in memory; closed with the owner.
class MemoryFile {
  public:
    // A failed write closes the descriptor, so ok() answers for both creating and filling the
    // file.
    MemoryFile(const char* name, std::string_view text) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
        if (fd_.valid() && !files::writeAllAt(fd_.get(), text.data(), text.size(), 0)) {
            fd_.close();
        }
    }
    bool ok() const { return fd_.valid(); }
    // The path names this process's open descriptor, so it works only while this object lives.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

  private:
    files::FileDescriptor fd_;
};

using Decoder = CHandle<ps_decoder_t, ps_free>;
using LanguageModel = CHandle<ngram_model_t, ngram_model_free>;

Decoder initDecoder(const char* dictionary, const char* languageModel) {
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", modelPath("en-us").c_str(),
                                   "-dict", dictionary, "-logfn", "/dev/null", nullptr);
    if (!config) {
        return nullptr;
    }
    if (languageModel) {
        // Without a language model the option is left out, and the caller must install a search
        // before decoding.
        cmd_ln_set_str_r(config, "-lm", languageModel);
    }
    Decoder decoder(ps_init(config));
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    return decoder;
}

// The decoder PocketSphinx builds from the model's files, with the dictionary cut down to the
// language model's words. Set up as ps_init does with "-lm", the language model read with the
// decoder's own configuration and log base, so it decodes exactly as with the whole dictionary.
Decoder initWithLanguageModelWords() {
    // The filter needs the language model, and reading that needs a decoder's configuration and
    // log base. An empty dictionary gives such a decoder without first loading all the words.
    const MemoryFile empty("orvane-no-words", "");
    if (!empty.ok()) {
        return nullptr;
    }
    Decoder decoder = initDecoder(empty.path().c_str(), nullptr);
    if (!decoder) {
        return nullptr;
    }
    const LanguageModel model(ngram_model_read(ps_get_config(decoder.get()),
                                               modelPath("en-us.lm.bin").c_str(), NGRAM_AUTO,
                                               ps_get_logmath(decoder.get())));
    std::ifstream wholeDictionary(modelPath("cmudict-en-us.dict"));
    if (!model || !wholeDictionary) {
        return nullptr;
    }
    const int32 unknown = ngram_unknown_wid(model.get());
    const MemoryFile dictionary(
        "orvane-dictionary",
        detail::dictionaryForLanguageModel(wholeDictionary, [&](const std::string& word) {
            // The model gives words it lacks its unknown-word id, so any other id means the word
            // is in the model.
            return ngram_wid(model.get(), word.c_str()) != unknown;
        }));
    // The name ps_init gives the search of its "-lm".
    constexpr const char* kSearch = "_default";
    // The order matters: the dictionary must be in place before ps_set_lm builds the search over
    // it, and the search must exist before it is selected. The first failure stops the chain and
    // sends load() to its fallback.
    if (!dictionary.ok() ||
        ps_load_dict(decoder.get(), dictionary.path().c_str(), nullptr, nullptr) != 0 ||
        ps_set_lm(decoder.get(), kSearch, model.get()) != 0 ||
        ps_set_search(decoder.get(), kSearch) != 0) {
        return nullptr;
    }
    return decoder;
}

}  // namespace

Result<std::unique_ptr<PocketSphinxDecoder>> PocketSphinxDecoder::load() {
    static std::once_flag silenced;
    std::call_once(silenced, [] { err_set_logfp(nullptr); });  // the library logs to stderr

    Decoder decoder = initWithLanguageModelWords();
    if (!decoder) {
        std::fprintf(stderr, "orvane: the speech recognizer loads its whole dictionary\n");
        decoder =
            initDecoder(modelPath("cmudict-en-us.dict").c_str(), modelPath("en-us.lm.bin").c_str());
    }
    if (!decoder) {
        return Error{errorcode::kErrorDomain, errorcode::kModelUnavailable,
                     std::string("The speech recognizer could not load its model from ") +
                         kModelDirectory + "."};
    }
    // Counted only on success, and once even when the fallback was used.
    ++loads;
    return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(decoder.release()));
}

int PocketSphinxDecoder::loadCountForTesting() {
    return loads;
}

void PocketSphinxDecoder::observeInputForTesting(InputObserver observer) {
    Observer& slot = inputObserver();
    std::lock_guard lock(slot.mutex);
    slot.set = static_cast<bool>(observer);
    slot.function = std::move(observer);
}

// The snapshot is taken here, before the decoder has heard any audio. A later one would make
// resetAdaptation() restore an already adapted state.
PocketSphinxDecoder::PocketSphinxDecoder(ps_decoder_s* decoder) : decoder_(decoder) {
    const cmn_t* cmn = ps_get_feat(decoder_)->cmn_struct;
    initialMean_.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
    initialSum_.assign(cmn->sum, cmn->sum + cmn->veclen);
    initialFrames_ = cmn->nframe;
}

// The open utterance is closed first and the mean copied back last, so nothing the closing does to
// the mean survives. Sum and frame count go with the mean, because the library derives its next
// mean from them.
void PocketSphinxDecoder::resetAdaptation() {
    if (inUtterance_) {
        ps_end_utt(decoder_);
        inUtterance_ = false;
    }
    ps_start_stream(decoder_);  // the front end's noise and voice-detection state
    cmn_t* cmn = ps_get_feat(decoder_)->cmn_struct;
    std::copy(initialMean_.begin(), initialMean_.end(), cmn->cmn_mean);
    std::copy(initialSum_.begin(), initialSum_.end(), cmn->sum);
    cmn->nframe = initialFrames_;
}

Result<PocketSphinxDecoder::Lease> PocketSphinxDecoder::acquire() {
    std::unique_ptr<PocketSphinxDecoder> decoder;
    {
        // The lock covers only taking a decoder off the list. Resetting or loading happens after
        // it is released, so a slow load does not hold up other leases.
        std::lock_guard lock(pool().mutex);
        if (!pool().free.empty()) {
            decoder = std::move(pool().free.back());
            pool().free.pop_back();
        }
    }
    if (decoder) {
        decoder->resetAdaptation();
    } else {
        auto loaded = load();
        if (!loaded) {
            return loaded.error();
        }
        decoder = std::move(loaded).value();
    }
    return Lease(std::move(decoder), nullptr);
}

PocketSphinxDecoder::Lease::~Lease() {
    // A lease that was moved from has no decoder and gives nothing back.
    if (!decoder_) {
        return;
    }
    if (decoder_->inUtterance_) {
        decoder_->endUtterance();
    }
    if (slot_) {
        // slot_ is still held during this call, so the slot outlives it. If this was the last
        // reference, the slot is destroyed right after and passes the decoder on to the pool.
        slot_->giveBack(std::move(decoder_));
        return;
    }
    std::lock_guard lock(pool().mutex);
    pool().free.push_back(std::move(decoder_));
}

// Each lease from a slot holds a reference to it, so no lease is out when this runs. The slot has
// no decoder if none was ever loaded.
PocketSphinxDecoder::Slot::~Slot() {
    if (decoder_) {
        std::lock_guard lock(pool().mutex);
        pool().free.push_back(std::move(decoder_));
    }
}

Error PocketSphinxDecoder::Slot::cancelledError() {
    return Error{errorcode::kErrorDomain, errorcode::kCancelled, "Recognition cancelled"};
}

Result<PocketSphinxDecoder::Lease> PocketSphinxDecoder::Slot::leaseHeld() {
    std::unique_ptr<PocketSphinxDecoder> decoder;
    {
        std::lock_guard lock(mutex_);
        decoder = std::move(decoder_);
    }
    if (!decoder) {  // loaded outside the lock, the slot marked leased meanwhile
        auto fresh = PocketSphinxDecoder::acquire();
        if (!fresh) {
            // Giving back null clears the leased mark and wakes the waiters. Without it, one
            // failed load would block later tasks; as it is, the next one tries to load again.
            giveBack(nullptr);
            return fresh.error();
        }
        // Moving the decoder out leaves the temporary lease empty, so its destructor does not put
        // the decoder in the pool as well.
        decoder = std::move(fresh.value().decoder_);
    }
    return Lease(std::move(decoder), shared_from_this());
}

void PocketSphinxDecoder::Slot::interrupt() {
    {
        std::lock_guard lock(mutex_);  // orders the caller's flag before the waiter's check
    }
    returned_.notify_all();
}

void PocketSphinxDecoder::Slot::giveBack(std::unique_ptr<PocketSphinxDecoder> decoder) {
    {
        std::lock_guard lock(mutex_);
        decoder_ = std::move(decoder);
        leased_ = false;
    }
    // All waiters are woken because each has its own interruption test. One takes the decoder and
    // the others go back to waiting.
    returned_.notify_all();
}

PocketSphinxDecoder::~PocketSphinxDecoder() {
    ps_free(decoder_);
}

void PocketSphinxDecoder::startUtterance() {
    if (inUtterance_) {
        ps_end_utt(decoder_);
    }
    // Stays false when the library refuses to start, and process() then tries again with the next
    // block.
    inUtterance_ = ps_start_utt(decoder_) == 0;
}

void PocketSphinxDecoder::process(std::span<const std::int16_t> samples) {
    if (!inUtterance_) {
        startUtterance();
    }
    if (Observer& observer = inputObserver(); observer.set) {
        std::lock_guard lock(observer.mutex);
        // Tested again under the mutex, since the observer may have been removed after the flag
        // was read.
        if (observer.function) {
            observer.function(samples);
        }
    }
    // The two FALSE arguments ask for the search to run on this block now and say that it is not a
    // whole utterance.
    ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, FALSE);
}

bool PocketSphinxDecoder::inSpeech() const {
    return ps_get_in_speech(decoder_) != 0;
}

std::string PocketSphinxDecoder::hypothesis() const {
    // The library returns null when it has no hypothesis and owns the text otherwise, so the text
    // is copied.
    const char* text = ps_get_hyp(decoder_, nullptr);
    return text ? text : "";
}

std::string PocketSphinxDecoder::endUtterance() {
    if (!inUtterance_) {
        return "";
    }
    // The hypothesis is read after the end, because ending the utterance runs the final search
    // passes that can change the text.
    ps_end_utt(decoder_);
    inUtterance_ = false;
    return hypothesis();
}

}  // namespace orvane::speech
