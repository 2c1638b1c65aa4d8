// The engine on the real system recognizer, fed spoken audio the way capture feeds it.
#include <gtest/gtest.h>

#include "core/speech/SystemRecognizerASREngine.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;

// The engine delivers on the main queue, so no line arrives until this thread pumps that queue in
// runUntil. Appending to the vectors from the callbacks therefore needs no lock.
TEST(SystemRecognizerASREngineSpeech, turnsSpokenEnglishIntoPartialAndFinalLines) {
    auto mainQueue = orvane::testing::ManualMainQueue::install();
    orvane::testing::TemporaryFolder temp;
    auto clip = orvane::testing::makeSpokenClip(temp.path() / "clip.wav",
                                                orvane::testing::kSpokenSentence, 1.0, 48000, 2);
    ASSERT_FALSE(clip.empty());

    auto engine = SystemRecognizerASREngine::create();
    std::vector<std::pair<std::string, bool>> lines;
    engine->onTranscript = [&](const std::string& text, bool isFinal) {
        EXPECT_TRUE(dispatch::isMainThread());
        lines.emplace_back(text, isFinal);
    };
    std::vector<std::string> errors;
    engine->onError = [&](const std::string& message) { errors.push_back(message); };
    ASSERT_TRUE(engine->start("en-US").ok());
    ASSERT_TRUE(
        orvane::testing::feedClip(clip, 480, [&](auto buffer) { engine->appendAudio(buffer); }));

    const auto hasFinal = [&] {
        for (const auto& [text, isFinal] : lines) {
            if (isFinal) {
                return true;
            }
        }
        return false;
    };
    // The real recognizer decides when it is done, so the wait ends at the first final, with 60 s
    // as the upper bound. Success also means that lines is not empty and that the search below
    // finds a final.
    ASSERT_TRUE(mainQueue->runUntil(hasFinal, std::chrono::seconds(60)));
    engine->stop();
    // Whatever was posted before the stop still runs here, while the captured vectors exist and
    // the queue is installed.
    mainQueue->runUntilIdle();
    mainQueue->uninstall();

    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(lines.front().second) << "the first line should be a partial";
    const auto& final = *std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.second; });
    // Either word is enough, since the exact wording is up to the recognizer.
    EXPECT_TRUE(final.first.find("hello") != std::string::npos ||
                final.first.find("world") != std::string::npos)
        << final.first;
}

// The start has to fail at once, so no main queue and no audio are needed. The whole error is
// compared, including the locale as it was passed in.
TEST(SystemRecognizerASREngineSpeech, failsForAChineseLocale) {
    auto engine = SystemRecognizerASREngine::create();
    Status started = engine->start("zh-Hans");
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(),
              (Error{"OrvaneASR", 1, "On-device speech recognizer unavailable for zh-Hans."}));
}
