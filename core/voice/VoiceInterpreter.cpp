/*
 * Speaks one line at a time, replacing whatever is still being spoken, and chooses a voice for
 * each line from the catalogue. A line passes the enabled and blank checks before current speech
 * is cut off, so an ignored call leaves that speech running.
 */
#include "core/voice/VoiceInterpreter.h"

#include <algorithm>
#include <string>

#include "platform/speech-synthesis/EspeakSpeech.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

namespace orvane {
namespace {

// The first non-empty piece before a "-", or the whole code when it has none.
std::string baseLanguage(std::string_view code) {
    const std::string lower = asciiLowercased(code);
    std::size_t start = 0;
    while (start < lower.size()) {
        // Clamping turns "not found" into the end of the text. "zh-Hans" gives "zh", and "-en-US"
        // skips its empty first piece and gives "en"; "" and "--" come back whole.
        const std::size_t end = std::min(lower.find('-', start), lower.size());
        if (end > start) {
            return lower.substr(start, end - start);
        }
        start = end + 1;
    }
    return lower;
}

}  // namespace

VoiceInterpreter::VoiceInterpreter()
    : VoiceInterpreter(synth::EspeakSpeech::shared(), synth::EspeakSpeech::shared()) {}

VoiceInterpreter::VoiceInterpreter(std::shared_ptr<synth::SpeechSynthesizer> synthesizer,
                                   std::shared_ptr<synth::VoiceCatalog> catalog)
    : synthesizer_(std::move(synthesizer)), catalog_(std::move(catalog)) {}

void VoiceInterpreter::speak(std::string_view text, std::string_view languageCode) {
    if (!isEnabled_) {
        return;
    }
    const std::string line = trimWhiteSpace(text);
    if (line.empty()) {
        return;
    }
    if (synthesizer_->isSpeaking()) {
        synthesizer_->stopImmediately();
    }
    synthesizer_->speak(synth::Utterance{line, bestVoice(languageCode), rate_, kVolume});
}

void VoiceInterpreter::stop() {
    if (synthesizer_->isSpeaking()) {
        synthesizer_->stopImmediately();
    }
}

std::optional<synth::SynthVoice> VoiceInterpreter::bestVoice(std::string_view languageCode) {
    const std::string base = baseLanguage(languageCode);
    std::vector<synth::SynthVoice> candidates;
    for (auto& voice : catalog_->voices()) {
        if (asciiLowercased(voice.languageId).starts_with(base)) {
            candidates.push_back(std::move(voice));
        }
    }
    // Premium is searched before enhanced, and the earlier catalogue entry wins within a quality.
    // Failing both, the first candidate of any quality is used, and the catalogue's own choice
    // only when no language id starts with the base.
    for (auto quality : {synth::VoiceQuality::premium, synth::VoiceQuality::enhanced}) {
        auto best = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const auto& voice) { return voice.quality == quality; });
        if (best != candidates.end()) {
            return *best;
        }
    }
    if (!candidates.empty()) {
        return candidates.front();
    }
    return catalog_->voiceForLanguage(languageCode);
}

}  // namespace orvane
