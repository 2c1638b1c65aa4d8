/*
 * Tests the interpreter's decisions without any sound: when it speaks or stops, how it cleans the
 * text, and which voice and rate an utterance gets. One fake stands in for both the synthesizer
 * and the voice catalog. It logs speak and stop calls in order and keeps each utterance, so the
 * tests compare that log with what they expect. Whether speech is under way is set by hand, since
 * the fake never changes it itself.
 */
#include "core/voice/VoiceInterpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using synth::SynthVoice;
using synth::VoiceQuality;

// Logs every call in order; reports speaking as the test says.
class FakeSynthesizer final : public synth::SpeechSynthesizer, public synth::VoiceCatalog {
  public:
    bool speaking = false;
    std::vector<std::string> calls;
    std::vector<synth::Utterance> utterances;
    std::vector<SynthVoice> installed;
    std::vector<std::string> lookups;

    bool isSpeaking() override { return speaking; }
    void stopImmediately() override { calls.push_back("stop"); }
    void speak(const synth::Utterance& utterance) override {
        calls.push_back("speak(" + utterance.text + ")");
        utterances.push_back(utterance);
    }
    std::vector<SynthVoice> voices() override { return installed; }
    std::optional<SynthVoice> voiceForLanguage(std::string_view code) override {
        // The prefix marks a voice that came from this lookup, not from the installed list, so the
        // table below can tell the two paths apart.
        lookups.emplace_back(code);
        return SynthVoice{"lookup:" + std::string(code), std::string(code), VoiceQuality::standard};
    }
};

struct Fixture {
    std::shared_ptr<FakeSynthesizer> fake = std::make_shared<FakeSynthesizer>();
    // The same object is passed in both roles. It must be declared before the interpreter, because
    // members are initialised in that order.
    VoiceInterpreter voice{fake, fake};
};

TEST(VoiceInterpreter, disabledOrBlankSpeechTouchesNothing) {
    Fixture f;
    // With speech under way, a stray stop would be logged too, so an empty log proves that ignored
    // text does not even interrupt the current line.
    f.fake->speaking = true;
    f.voice.speak("hi", "en-US");  // off by default
    f.voice.setEnabled(true);
    f.voice.speak(" \n\t\r ", "en-US");
    f.voice.speak("", "en-US");
    EXPECT_TRUE(f.fake->calls.empty());
}

TEST(VoiceInterpreter, newLineCutsOffTheOneBeingSpokenAndTakesTheCurrentRate) {
    Fixture f;
    f.voice.setEnabled(true);
    f.voice.speak("  a\n", "en-US");
    f.fake->speaking = true;
    // The rate is taken when a line is spoken: the first utterance keeps the default 0.54, and
    // only the second gets 0.6.
    f.voice.setRate(0.6f);
    f.voice.speak("b", "en-US");
    // The padding around "a" is trimmed, and no stop precedes it because nothing was being spoken
    // then.
    EXPECT_EQ(f.fake->calls, (std::vector<std::string>{"speak(a)", "stop", "speak(b)"}));
    ASSERT_EQ(f.fake->utterances.size(), 2u);
    EXPECT_FLOAT_EQ(f.fake->utterances[0].rate, 0.54f);
    EXPECT_FLOAT_EQ(f.fake->utterances[1].rate, 0.6f);
    for (const auto& utterance : f.fake->utterances) {
        EXPECT_FLOAT_EQ(utterance.volume, 0.92f);
    }
}

TEST(VoiceInterpreter, stopOnlyWhileSpeaking) {
    Fixture f;
    f.voice.stop();
    EXPECT_TRUE(f.fake->calls.empty());
    f.fake->speaking = true;
    f.voice.stop();
    EXPECT_EQ(f.fake->calls, std::vector<std::string>{"stop"});
}

TEST(VoiceInterpreter, bestVoicePrefersPremiumThenEnhancedAmongBaseLanguageVoices) {
    const SynthVoice enGB{"en-GB", "en-GB", VoiceQuality::standard};
    const SynthVoice enUS{"en-US", "en-US", VoiceQuality::enhanced};
    const SynthVoice enAU{"en-AU", "en-AU", VoiceQuality::premium};
    const SynthVoice zhHK{"zh-HK", "zh-HK", VoiceQuality::standard};
    const SynthVoice zhCN{"zh-CN", "zh-CN", VoiceQuality::enhanced};
    const SynthVoice frFR{"fr-FR", "fr-FR", VoiceQuality::standard};
    const SynthVoice frCA{"fr-CA", "fr-CA", VoiceQuality::standard};
    const SynthVoice kok{"kok", "kok", VoiceQuality::standard};
    struct Row {
        std::vector<SynthVoice> installed;
        std::string code;
        std::string expected;
    };
    // Candidates match on the base language, and quality then outranks the region: "EN-gb" reduces
    // to "en", so the enhanced en-US beats the exact but standard en-GB. In the same way "zh-TW"
    // gets the enhanced zh-CN.
    const Row rows[] = {
        {{enGB, enUS, enAU}, "en-US", "en-AU"},
        {{enGB, enUS}, "EN-gb", "en-US"},
        {{zhHK, zhCN}, "zh-Hans", "zh-CN"},
        {{zhHK, zhCN}, "zh-TW", "zh-CN"},
        {{zhHK, zhCN}, "zh-Hant-TW", "zh-CN"},
        {{frCA, frFR}, "fr-FR", "fr-CA"},         // no ranking: first candidate
        {{kok}, "ko-KR", "kok"},                  // raw prefix test, no boundary
        {{frFR, enGB}, "-en", "en-GB"},           // empty pieces are skipped
        {{frFR, enGB}, "xx-YY", "lookup:xx-YY"},  // no candidate: lookup of the code as given
        {{}, "de-DE", "lookup:de-DE"},
    };
    for (const auto& row : rows) {
        Fixture f;
        f.fake->installed = row.installed;
        const auto voice = f.voice.bestVoice(row.code);
        ASSERT_TRUE(voice) << row.code;
        EXPECT_EQ(voice->identifier, row.expected) << row.code;
    }
}

TEST(VoiceInterpreter, spokenLineCarriesTheChosenVoice) {
    Fixture f;
    // Both voices match the base "pt". The enhanced one wins although it is listed second, and it
    // must reach the utterance itself, not just bestVoice.
    f.fake->installed = {{"pt", "pt", VoiceQuality::standard},
                         {"pt-br", "pt-br", VoiceQuality::enhanced}};
    f.voice.setEnabled(true);
    f.voice.speak("Olá", "pt-BR");
    ASSERT_EQ(f.fake->utterances.size(), 1u);
    ASSERT_TRUE(f.fake->utterances[0].voice);
    EXPECT_EQ(f.fake->utterances[0].voice->identifier, "pt-br");
}

}  // namespace
}  // namespace orvane
