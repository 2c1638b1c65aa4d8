#include "platform/speech/PocketSphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/speech/SpeechRecognizer.h"

namespace orvane::speech {
namespace {

struct Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<PocketSphinxDecoder>> free;
};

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
    return std::unique_ptr<PocketSphinxDecoder>(new PocketSphinxDecoder(decoder));
}

Result<PocketSphinxDecoder::Lease> PocketSphinxDecoder::acquire() {
    {
        std::lock_guard lock(pool().mutex);
        if (!pool().free.empty()) {
            Lease lease(std::move(pool().free.back()));
            pool().free.pop_back();
            return lease;
        }
    }
    auto loaded = load();
    if (!loaded) {
        return loaded.error();
    }
    return Lease(std::move(loaded).value());
}

PocketSphinxDecoder::Lease::~Lease() {
    if (!decoder_) {
        return;
    }
    if (decoder_->inUtterance_) {
        decoder_->endUtterance();
    }
    std::lock_guard lock(pool().mutex);
    pool().free.push_back(std::move(decoder_));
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
