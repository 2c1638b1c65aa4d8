#include "platform/speech/PocketSphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <atomic>
#include <filesystem>
#include <type_traits>

#include "platform/speech/SpeechRecognizer.h"

namespace orvane::speech {
namespace {

static_assert(std::is_same_v<mfcc_t, float>, "the cepstral state is kept as float");

struct Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<PocketSphinxDecoder>> free;
};

std::atomic<int> loads{0};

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
    static const bool installed = [] {
        std::error_code error;
        return std::filesystem::exists(modelPath("en-us"), error) &&
               std::filesystem::exists(modelPath("en-us.lm.bin"), error) &&
               std::filesystem::exists(modelPath("cmudict-en-us.dict"), error);
    }();
    return installed;
}

Result<std::unique_ptr<PocketSphinxDecoder>> PocketSphinxDecoder::load() {
    static std::once_flag silenced;
    std::call_once(silenced, [] { err_set_logfp(nullptr); });  // the library logs to stderr

    const std::string hmm = modelPath("en-us"), lm = modelPath("en-us.lm.bin"),
                      dict = modelPath("cmudict-en-us.dict");
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(),
                                   "-dict", dict.c_str(), "-logfn", "/dev/null", nullptr);
    if (!config) {
        return Error{errorcode::kErrorDomain, errorcode::kModelUnavailable,
                     "The speech recognizer's configuration was refused."};
    }
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    if (!decoder) {
        return Error{errorcode::kErrorDomain, errorcode::kModelUnavailable,
                     std::string("The speech recognizer could not load its model from ") +
                         kModelDirectory + "."};
    }
    ++loads;
    return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(decoder));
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

PocketSphinxDecoder::PocketSphinxDecoder(ps_decoder_s* decoder) : decoder_(decoder) {
    const cmn_t* cmn = ps_get_feat(decoder_)->cmn_struct;
    initialMean_.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
    initialSum_.assign(cmn->sum, cmn->sum + cmn->veclen);
    initialFrames_ = cmn->nframe;
}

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
    if (!decoder_) {
        return;
    }
    if (decoder_->inUtterance_) {
        decoder_->endUtterance();
    }
    if (slot_) {
        slot_->giveBack(std::move(decoder_));
        return;
    }
    std::lock_guard lock(pool().mutex);
    pool().free.push_back(std::move(decoder_));
}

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
            giveBack(nullptr);
            return fresh.error();
        }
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
    returned_.notify_all();
}

PocketSphinxDecoder::~PocketSphinxDecoder() {
    ps_free(decoder_);
}

void PocketSphinxDecoder::startUtterance() {
    if (inUtterance_) {
        ps_end_utt(decoder_);
    }
    inUtterance_ = ps_start_utt(decoder_) == 0;
}

void PocketSphinxDecoder::process(std::span<const std::int16_t> samples) {
    if (!inUtterance_) {
        startUtterance();
    }
    if (Observer& observer = inputObserver(); observer.set) {
        std::lock_guard lock(observer.mutex);
        if (observer.function) {
            observer.function(samples);
        }
    }
    ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, FALSE);
}

bool PocketSphinxDecoder::inSpeech() const {
    return ps_get_in_speech(decoder_) != 0;
}

std::string PocketSphinxDecoder::hypothesis() const {
    const char* text = ps_get_hyp(decoder_, nullptr);
    return text ? text : "";
}

std::string PocketSphinxDecoder::endUtterance() {
    if (!inUtterance_) {
        return "";
    }
    ps_end_utt(decoder_);
    inUtterance_ = false;
    return hypothesis();
}

}  // namespace orvane::speech
