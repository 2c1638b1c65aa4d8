#include "platform/speech-synthesis/EspeakSpeech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/MappedLibrary.h"
#include "tests/support/PulseFixtures.h"

namespace orvane::synth {
namespace {

TEST(EspeakSpeech, rateMapsOntoWordsPerMinuteWithinEspeakRange) {
    const std::pair<float, int> rows[] = {
        {0.5f, 175},  {0.54f, 189},  {0.42f, 147},
        {0.64f, 224}, {0.0f, 80},    {-1.0f, 80},
        {2.0f, 450},  {100.0f, 450}, {std::numeric_limits<float>::quiet_NaN(), 175},
    };
    for (const auto& [rate, wpm] : rows) {
        EXPECT_EQ(EspeakSpeech::wordsPerMinute(rate), wpm) << rate;
    }
    EXPECT_EQ(EspeakSpeech::volumeLevel(0.92f), 92);
    EXPECT_EQ(EspeakSpeech::volumeLevel(3.0f), 100);
}

TEST(EspeakSpeech, catalogueMarksThePreferredVoiceOfEachOfferedLanguage) {
    auto engine = EspeakSpeech::shared();
    const auto voices = engine->voices();
    ASSERT_FALSE(voices.empty());
    auto find = [&](const std::string& identifier) {
        return std::find_if(voices.begin(), voices.end(),
                            [&](const SynthVoice& v) { return v.identifier == identifier; });
    };
    for (const char* preferred : {"gmw/en-US", "sit/cmn-Latn-pinyin", "jpx/ja", "ko", "roa/es",
                                  "roa/fr", "gmw/de", "roa/pt-BR"}) {
        auto voice = find(preferred);
        ASSERT_NE(voice, voices.end()) << preferred;
        EXPECT_EQ(voice->quality, VoiceQuality::enhanced) << preferred;
    }
    // Chinese voices answer to "zh-…", so a Chinese code finds them by prefix.
    ASSERT_NE(find("sit/cmn"), voices.end());
    EXPECT_EQ(find("sit/cmn")->languageId, "zh-cmn");
    EXPECT_EQ(find("sit/cmn")->quality, VoiceQuality::standard);
    EXPECT_EQ(find("gmw/en-029")->quality, VoiceQuality::standard);

    EXPECT_EQ(engine->voiceForLanguage("PT-pt")->identifier, "roa/pt");
    EXPECT_FALSE(engine->voiceForLanguage("xx-yy"));
}

TEST(EspeakSpeech, withoutSoundServerSpeechIsSilentNoOpButVoicesStillList) {
    // A fresh process, since the engine starts once per process: a forked child would inherit
    // the engine another test of this process started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PULSE_SERVER", "unix:/nonexistent/orvane-no-server", 1);
            auto engine = EspeakSpeech::shared();
            engine->speak(Utterance{"hello", std::nullopt, 0.5f, 0.92f});
            engine->stopImmediately();
            const bool silent = !engine->canPlay() && !engine->isSpeaking();
            std::exit(silent && !engine->voices().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EspeakSpeech, espeakLoadsOnlyWhenSpeechOrItsVoicesAreFirstAskedFor) {
    // Guards against espeak-ng and the sound libraries it brings being mapped in every run,
    // including the many that never speak.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("PULSE_SERVER", "unix:/nonexistent/orvane-no-server", 1);
            const bool before = testing::libraryMapped("libespeak-ng");
            const bool listed = !EspeakSpeech::shared()->voices().empty();
            std::exit(!before && listed && testing::libraryMapped("libespeak-ng") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Speaks into a private server, freezes it mid-line and times the calls a meeting makes next.
bool callsReturnPromptlyWithTheServerFrozen() {
    testing::PrivatePulseServer server;
    if (!server.ok()) {
        return false;
    }
    server.pactl("load-module module-null-sink sink_name=frozen");
    // The engine's connection outlives this function, so the environment is never set back.
    server.applyForGood();
    // A hang must end the process without leaving a frozen server behind.
    std::thread([&server] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        server.kill();
        _exit(3);
    }).detach();
    auto engine = EspeakSpeech::shared();
    if (!engine->canPlay()) {
        return false;
    }
    engine->speak(Utterance{
        "This line is long enough to be still playing when the sound server stops answering.",
        std::nullopt, 0.5f, 1.0f});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server.pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto began = std::chrono::steady_clock::now();
    for (int line = 0; line < 3; ++line) {
        if (engine->isSpeaking()) {
            engine->stopImmediately();
        }
        engine->speak(Utterance{"next line", std::nullopt, 0.5f, 1.0f});
    }
    engine->stopImmediately();
    const bool catalogue = !engine->voices().empty() && engine->voiceForLanguage("de");
    return catalogue && std::chrono::steady_clock::now() - began < std::chrono::milliseconds(500);
}

TEST(EspeakSpeech, aFrozenSoundServerNeverHoldsUpTheCaller) {
    // The engine starts once per process: the child is a fresh run of this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(callsReturnPromptlyWithTheServerFrozen() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvane::synth
