#include "platform/speech-synthesis/EspeakSpeech.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/speech-synthesis/EspeakLibrary.h"
#include "platform/system/AudioServer.h"
#include "platform/text/Ascii.h"

namespace orvane::synth {
namespace {

constexpr int kNormalWordsPerMinute = 175;
constexpr int kMinWordsPerMinute = 80;
constexpr int kMaxWordsPerMinute = 450;
constexpr const char* kDefaultVoice = "en";

// espeak-ng has no notion of voice quality. The preferred voice of each language we offer is
// marked enhanced so the ranking picks it over its regional siblings listed before it.
const std::set<std::string, std::less<>>& preferredVoices() {
    static const std::set<std::string, std::less<>> names{
        "en-us", "cmn-latn-pinyin", "ja", "ko", "es", "fr-fr", "de", "pt-br"};
    return names;
}

// A voice's `languages` field: (priority byte, NUL-terminated name) pairs, ended by a 0 byte.
std::vector<std::string> languageNames(const char* languages) {
    std::vector<std::string> names;
    while (languages != nullptr && *languages != 0) {
        const char* name = languages + 1;
        names.emplace_back(name);
        languages = name + std::strlen(name) + 1;
    }
    return names;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

SynthVoice describe(const espeak_VOICE& voice) {
    const auto names = languageNames(voice.languages);
    SynthVoice described{voice.identifier ? voice.identifier : "", names.empty() ? "" : names[0],
                         VoiceQuality::standard};
    if (preferredVoices().contains(described.languageId)) {
        described.quality = VoiceQuality::enhanced;
    }
    // Mandarin and Cantonese are listed as "cmn"/"yue"; callers ask for Chinese as "zh-…".
    if (startsWith(described.languageId, "cmn") || startsWith(described.languageId, "yue")) {
        auto zh = std::find_if(names.begin(), names.end(),
                               [](const std::string& name) { return startsWith(name, "zh-"); });
        if (zh != names.end()) {
            described.languageId = *zh;
        }
    }
    return described;
}

}  // namespace

std::shared_ptr<EspeakSpeech> EspeakSpeech::shared() {
    // Never destroyed: tearing espeak-ng down at exit would wait on its audio thread.
    static auto* instance = new std::shared_ptr<EspeakSpeech>(new EspeakSpeech());
    return *instance;
}

void EspeakSpeech::start() {
    if (state_ != State::notStarted) {
        return;
    }
    // Without a server, playback mode would fall back to the raw sound card or fail later;
    // synchronous mode needs no device and still gives us the catalogue.
    library_ = espeakLibrary();
    if (!library_) {
        state_ = State::failed;
        return;
    }
    const bool server = system::audioServerReachable();
    const int rate = library_->initialize(server ? AUDIO_OUTPUT_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS,
                                          0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        state_ = State::failed;
        return;
    }
    for (const espeak_VOICE** voice = library_->listVoices(nullptr); voice && *voice; ++voice) {
        catalogue_.push_back({describe(**voice), languageNames((*voice)->languages)});
    }
    if (server) {
        worker_ = dispatch::SerialQueue::create("com.orvane.speech-synthesizer",
                                                dispatch::Priority::userInitiated);
    }
    state_ = server ? State::playback : State::catalogOnly;
}

void EspeakSpeech::post(std::function<void()> task) {
    ++queued_;
    worker_->async([this, task = std::move(task)] {
        task();
        --queued_;
    });
}

bool EspeakSpeech::canPlay() {
    start();
    return state_ == State::playback;
}

bool EspeakSpeech::isSpeaking() {
    // espeak_IsPlaying only reads a flag under espeak-ng's queue lock, which nobody holds while
    // waiting for the output.
    return state_ == State::playback && (queued_ > 0 || library_->isPlaying() == 1);
}

void EspeakSpeech::stopImmediately() {
    if (state_ == State::playback) {
        post([this] { library_->cancel(); });
    }
}

void EspeakSpeech::speak(const Utterance& utterance) {
    if (!canPlay()) {
        return;
    }
    post([this, utterance] {
        if (!utterance.voice ||
            library_->setVoiceByName(utterance.voice->identifier.c_str()) != EE_OK) {
            library_->setVoiceByName(kDefaultVoice);
        }
        if (const espeak_VOICE* voice = library_->getCurrentVoice(); voice && voice->identifier) {
            std::lock_guard lock(voiceMutex_);
            currentVoice_ = voice->identifier;
        }
        // Parameters go in just before each line, so a rate change affects the next line only.
        library_->setParameter(espeakRATE, wordsPerMinute(utterance.rate), 0);
        library_->setParameter(espeakVOLUME, volumeLevel(utterance.volume), 0);
        // Plain UTF-8 text only: the line comes from an outside service, so it must never be
        // read as SSML or phoneme input.
        library_->synth(utterance.text.c_str(), utterance.text.size() + 1, 0, POS_CHARACTER, 0,
                        espeakCHARS_UTF8, nullptr, nullptr);
    });
}

std::vector<SynthVoice> EspeakSpeech::voices() {
    start();
    std::vector<SynthVoice> list;
    list.reserve(catalogue_.size());
    for (const auto& entry : catalogue_) {
        list.push_back(entry.voice);
    }
    return list;
}

std::optional<SynthVoice> EspeakSpeech::voiceForLanguage(std::string_view code) {
    start();
    const std::string wanted = asciiLowercased(code);
    for (const auto& entry : catalogue_) {
        if (std::find(entry.languages.begin(), entry.languages.end(), wanted) !=
            entry.languages.end()) {
            return entry.voice;
        }
    }
    return std::nullopt;
}

std::string EspeakSpeech::currentVoiceIdentifier() {
    std::lock_guard lock(voiceMutex_);
    return currentVoice_;
}

int EspeakSpeech::wordsPerMinute(float rate) {
    if (!std::isfinite(rate)) {
        return kNormalWordsPerMinute;
    }
    const double wpm = std::clamp(kNormalWordsPerMinute * static_cast<double>(rate) / 0.5,
                                  double{kMinWordsPerMinute}, double{kMaxWordsPerMinute});
    return static_cast<int>(std::lround(wpm));
}

int EspeakSpeech::volumeLevel(float volume) {
    if (!std::isfinite(volume)) {
        return 100;
    }
    return static_cast<int>(std::lround(std::clamp(static_cast<double>(volume), 0.0, 1.0) * 100));
}

}  // namespace orvane::synth
