/*
 * Speaks one line per language through the real eSpeak engine into a private PulseAudio sink and
 * checks that sound arrives there. The recorder watches the sink's level while the interpreter
 * speaks, and the engine is then asked which voice it chose. The lines run one at a time, each
 * stopped before the next, so a level or voice can be tied to its language. Without the private
 * daemon the test is skipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/voice/VoiceInterpreter.h"
#include "platform/speech-synthesis/EspeakSpeech.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/PulseMonitorRecorder.h"
#include "tests/support/ServiceOrSkip.h"

namespace orvane {
namespace {

// The sink inputs' property listing, to see which process plays.
std::string sinkInputs() {
    // If pactl is missing or fails, the text is just empty, and the caller finds no match in it.
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("pactl list sink-inputs 2>/dev/null", "r"),
                                               pclose);
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

TEST(VoiceInterpreterSound, speaksEveryOfferedLanguageIntoTheSinkFromOurOwnProcess) {
    const auto sink = testing::privatePulseSink();
    ORVANE_SERVICE_OR_SKIP(sink, "private PulseAudio daemon");
    testing::PulseMonitorRecorder recorder(*sink);
    ASSERT_TRUE(recorder.ok());
    auto engine = synth::EspeakSpeech::shared();
    ASSERT_TRUE(engine->canPlay());

    VoiceInterpreter voice;
    voice.setEnabled(true);
    struct Line {
        const char* code;
        const char* text;
        const char* expectedVoice;
    };
    const Line lines[] = {
        {"en-US", "Hello, this is the meeting voice.", "gmw/en-US"},
        {"zh-Hans", "你好，这是会议的声音。", "sit/cmn-Latn-pinyin"},
        {"ja-JP", "こんにちは、会議の声です。", "jpx/ja"},
        {"ko-KR", "안녕하세요, 회의 음성입니다.", "ko"},
        {"es-ES", "Hola, esta es la voz de la reunión.", "roa/es"},
        {"fr-FR", "Bonjour, voici la voix de la réunion.", "roa/fr"},
        {"de-DE", "Hallo, das ist die Stimme der Besprechung.", "gmw/de"},
        {"pt-BR", "Olá, esta é a voz da reunião.", "roa/pt-BR"},
    };
    bool sawOurProcess = false;
    for (const auto& line : lines) {
        // Forgets the previous line's level, which could otherwise satisfy the wait below while
        // this language stays silent.
        recorder.resetPeak();
        voice.speak(line.text, line.code);
        EXPECT_TRUE(recorder.waitForPeakAbove(1000, std::chrono::seconds(10)))
            << line.code << " stayed silent, peak " << recorder.peak();
        // The engine picks the voice on its own thread before the line sounds.
        EXPECT_EQ(engine->currentVoiceIdentifier(), line.expectedVoice) << line.code;
        // Asked while the line is still playing, because a stream is listed only as long as it
        // exists. One sighting is enough, so later lines skip the extra process.
        if (!sawOurProcess) {
            sawOurProcess = sinkInputs().find("application.process.id = \"" +
                                              std::to_string(getpid()) + "\"") != std::string::npos;
        }
        voice.stop();
        // Stopping goes through the engine's thread: let the line end before the next one.
        testing::becomesTrue([&] { return !engine->isSpeaking(); }, std::chrono::seconds(5));
    }
    EXPECT_TRUE(sawOurProcess) << "speech must play from this process's own stream";
}

}  // namespace
}  // namespace orvane
