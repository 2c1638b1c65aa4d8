/*
 * Checks how the engine turns recognizer results into transcript lines, when it moves on to a new
 * task, and which audio it passes on. A test plays a result on a recorded task; the engine's
 * handler takes it and posts to the main queue, and the fixture's callbacks collect the lines and
 * errors once the test pumps that queue. Time is virtual, so rotations happen when a test advances
 * the clock. A timed rotation continues on another thread, which is why the tests wait for tasks
 * to appear instead of reading the count at once.
 */
#include "core/speech/SystemRecognizerASREngine.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "tests/support/ManualMainQueue.h"

using namespace orvane;
using speech::SpeechRecognitionResult;

namespace {

// Stands in for the system recognizer: records each task so the test can play its results.
class FakeRecognizer final : public speech::SpeechRecognizer {
  public:
    // Keeps the request and the handler it was started with. The handler runs synchronously on the
    // thread that calls partial, final or error, so the engine has seen the result when the call
    // returns.
    struct Task final : speech::SpeechRecognitionTask {
        std::shared_ptr<speech::SpeechRecognitionRequest> request;
        speech::ResultHandler handler;
        // Atomic, so the test can read it while a rotation is running on the utility queue.
        std::atomic<bool> cancelled{false};
        // Just sets the flag. The handler stays callable, which lets tests play results that
        // arrive after a cancel.
        void cancel() override { cancelled = true; }
        bool isCancelled() const override { return cancelled; }

        void partial(const std::string& text) { handler(SpeechRecognitionResult{text, false}, {}); }
        void final(const std::string& text) { handler(SpeechRecognitionResult{text, true}, {}); }
        void error(long code, const std::string& text) {
            // An error comes without a result. The engine has to tell the end of a task from a
            // real failure by the code.
            handler(std::nullopt, Error{"kAFAssistantErrorDomain", code, text});
        }
    };

    bool available = true;
    bool isAvailable() const override { return available; }
    bool supportsOnDeviceRecognition() const override { return true; }
    // The queue is ignored, so results reach the engine on the test's own thread.
    void setCallbackQueue(std::shared_ptr<dispatch::Queue>) override {}
    std::shared_ptr<speech::SpeechRecognitionTask> recognitionTask(
        std::shared_ptr<speech::SpeechRecognitionRequest> request,
        speech::ResultHandler handler) override {
        auto task = std::make_shared<Task>();
        task->request = std::move(request);
        task->handler = std::move(handler);
        // The task is complete before it is listed, so a thread that finds it through task() sees
        // both its request and its handler.
        std::lock_guard lock(mutex_);
        tasks_.push_back(task);
        return task;
    }

    std::size_t taskCount() const {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    std::shared_ptr<Task> task(std::size_t index) const {
        std::lock_guard lock(mutex_);
        // Throws for an index that has no task yet, so a missing rotation ends the test instead of
        // reading past the end.
        return tasks_.at(index);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Task>> tasks_;
};

struct Line {
    std::string text;
    bool isFinal;
    // Lets the tests compare whole vectors of lines, text and finality together.
    bool operator==(const Line&) const = default;
};

class SystemRecognizerASREngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the engine exists, so that its deliveries and its rotation timer land
        // on the virtual queue from the start.
        mainQueue = orvane::testing::ManualMainQueue::install();
        // The same recognizer is handed out for each start, so task indexes run on across
        // rotations and restarts: the first start gives task 0, the next task is 1.
        engine = SystemRecognizerASREngine::create([this](const std::string& locale) {
            lastLocale = locale;
            return recognizer;
        });
        engine->onTranscript = [this](const std::string& text, bool isFinal) {
            EXPECT_TRUE(dispatch::isMainThread());
            lines.push_back({text, isFinal});
        };
        engine->onError = [this](const std::string& message) {
            EXPECT_TRUE(dispatch::isMainThread());
            errors.push_back(message);
        };
    }
    void TearDown() override {
        // The callbacks capture the fixture, so the engine is stopped first, then what it had
        // posted is run, and the queue goes last. The engine must not be null here.
        engine->stop();
        mainQueue->runUntilIdle();
        mainQueue->uninstall();
    }
    // The timer fires on the utility queue, which starts the next task on its own thread.
    bool waitForTasks(std::size_t count) {
        // Pumps the main queue while it waits. The comparison is "at least", so a further task
        // does not make the wait miss its mark.
        return mainQueue->runUntil([&] { return recognizer->taskCount() >= count; });
    }

    std::shared_ptr<orvane::testing::ManualMainQueue> mainQueue;
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    std::shared_ptr<SystemRecognizerASREngine> engine;
    std::string lastLocale;
    std::vector<Line> lines;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(SystemRecognizerASREngineTest, suppressesRepeatedPartialsAndAlwaysDeliversTheFinal) {
    ASSERT_TRUE(engine->start("en-US").ok());
    EXPECT_EQ(lastLocale, "en-US");
    // The first task is started inside start() itself, before the main queue has run.
    ASSERT_EQ(recognizer->taskCount(), 1u);
    auto request = std::dynamic_pointer_cast<speech::SpeechAudioBufferRecognitionRequest>(
        recognizer->task(0)->request);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->shouldReportPartialResults);
    EXPECT_TRUE(request->requiresOnDeviceRecognition);

    auto task = recognizer->task(0);
    task->partial("hi");
    task->partial("  hi\n");  // trimmed, the same text: suppressed
    task->final("hi");
    EXPECT_TRUE(lines.empty());  // nothing synchronously, only on the main queue
    mainQueue->runUntilIdle();
    // Three results give two lines: the repeated partial is dropped, but the final is delivered
    // even though its text equals the last partial.
    EXPECT_EQ(lines, (std::vector<Line>{{"hi", false}, {"hi", true}}));

    // A final rotates at once, without delivering the pending text again.
    ASSERT_EQ(recognizer->taskCount(), 2u);
    EXPECT_TRUE(task->cancelled);
    // One second short of the new task's rotation. A timer left over from the first task, or text
    // still pending after the final, would add a line here.
    mainQueue->advanceSeconds(SystemRecognizerASREngine::kRotationSeconds - 1);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(SystemRecognizerASREngineTest, readsTheCallbackAtDelivery) {
    ASSERT_TRUE(engine->start("en-US").ok());
    // The delivery is already posted when the callback is replaced below, so the text must go to
    // the new callback and not to the one that was set when the result came in.
    recognizer->task(0)->partial("first");
    std::vector<std::string> replaced;
    engine->onTranscript = [&](const std::string& text, bool) { replaced.push_back(text); };
    mainQueue->runUntilIdle();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(replaced, std::vector<std::string>{"first"});
    engine->onTranscript = nullptr;
    recognizer->task(0)->partial("second");
    mainQueue->runUntilIdle();  // a cleared callback is simply not called
}

TEST_F(SystemRecognizerASREngineTest, blankFinalDeliversNothingButStillRotates) {
    ASSERT_TRUE(engine->start("en-US").ok());
    // Trimming also covers U+3000, the ideographic space, so nothing is left of this text.
    recognizer->task(0)->final(" \n\u3000");
    mainQueue->runUntilIdle();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(recognizer->taskCount(), 2u);
}

TEST_F(SystemRecognizerASREngineTest, timedRotationTurnsThePendingPartialIntoAFinal) {
    ASSERT_TRUE(engine->start("en-US").ok());
    auto first = recognizer->task(0);
    first->partial("abc");
    mainQueue->runUntilIdle();
    // Half a second before the rotation is due; the next advance adds exactly the missing 0.5 s.
    mainQueue->advanceSeconds(SystemRecognizerASREngine::kRotationSeconds - 0.5);
    EXPECT_EQ(recognizer->taskCount(), 1u);

    mainQueue->advanceSeconds(0.5);
    ASSERT_TRUE(waitForTasks(2));
    // Waited for separately, because the new task and the final line are not promised to be
    // visible at the same moment.
    ASSERT_TRUE(mainQueue->runUntil([&] { return lines.size() == 2; }));
    EXPECT_EQ(lines.back(), (Line{"abc", true}));
    EXPECT_TRUE(first->cancelled);

    // The old task is stale; the new one starts with nothing pending and its own timer.
    first->partial("late");
    first->final("late");
    // Draining here gives a wrongly accepted late result the chance to show up before the count is
    // checked.
    mainQueue->runUntilIdle();
    EXPECT_EQ(lines.size(), 2u);
    recognizer->task(1)->partial("abc");  // not a repeat: the new task reported nothing yet
    mainQueue->runUntilIdle();
    EXPECT_EQ(lines.back(), (Line{"abc", false}));
    mainQueue->advanceSeconds(SystemRecognizerASREngine::kRotationSeconds);
    EXPECT_TRUE(waitForTasks(3));
}

TEST_F(SystemRecognizerASREngineTest, endOfTaskCodesRotateSilentlyAndKeepThePendingText) {
    // Each pass restarts the running engine, which adds a task, and the error adds another. First
    // pass: before is 1, the current task is 0, and 2 tasks exist at the end. Second pass: the
    // start makes it 3, the current task is 2, and 4 exist at the end.
    for (long code : {216L, 1110L, 301L}) {
        SCOPED_TRACE(code);
        lines.clear();
        ASSERT_TRUE(engine->start("en-US").ok());
        const std::size_t before = recognizer->taskCount();
        auto task = recognizer->task(before - 1);
        task->partial("abc");
        task->error(code, "ended");
        mainQueue->runUntilIdle();
        // The recognizer ended without a final of its own, so the pending partial is delivered as
        // one; otherwise its text would stay unfinished.
        EXPECT_EQ(lines, (std::vector<Line>{{"abc", false}, {"abc", true}}));
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(recognizer->taskCount(), before + 1);
    }
}

TEST_F(SystemRecognizerASREngineTest, otherErrorsAreReportedOnceAndTheTimerStaysArmed) {
    ASSERT_TRUE(engine->start("en-US").ok());
    auto task = recognizer->task(0);
    task->partial("abc");
    // Not one of the end-of-task codes, so it reaches onError and the current task is kept.
    task->error(42, "Recognizer broke");
    mainQueue->runUntilIdle();
    EXPECT_EQ(errors, std::vector<std::string>{"Recognizer broke"});
    EXPECT_EQ(recognizer->taskCount(), 1u);  // no new task at once
    EXPECT_FALSE(task->cancelled);

    mainQueue->advanceSeconds(SystemRecognizerASREngine::kRotationSeconds);
    ASSERT_TRUE(waitForTasks(2));
    ASSERT_TRUE(mainQueue->runUntil([&] { return lines.size() == 2; }));
    // The partial from before the error was still pending, and the timed rotation turns it into a
    // final.
    EXPECT_EQ(lines.back(), (Line{"abc", true}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SystemRecognizerASREngineTest, deliversNothingAfterStop) {
    engine->stop();  // before any start: harmless
    ASSERT_TRUE(engine->start("en-US").ok());
    auto task = recognizer->task(0);
    // Already posted when stop is called, and not pumped until later. This is the one line that
    // may still arrive.
    task->partial("abc");
    engine->stop();
    engine->stop();
    EXPECT_TRUE(task->cancelled);
    // Each of these would have an effect on a running engine: a line, a final with a rotation, a
    // reported error, and a silent rotation.
    task->partial("late");
    task->final("late");
    task->error(42, "late");
    task->error(1110, "late");
    // Twice the interval, so that a rotation timer surviving the stop would have fired.
    mainQueue->advanceSeconds(2 * SystemRecognizerASREngine::kRotationSeconds);
    mainQueue->runUntilIdle();
    // Only the partial posted before stop reaches the main queue.
    EXPECT_EQ(lines, (std::vector<Line>{{"abc", false}}));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(recognizer->taskCount(), 1u);
    // The timer must be gone, not merely without effect when it fires.
    EXPECT_EQ(mainQueue->pendingTimers(), 0u);
}

TEST_F(SystemRecognizerASREngineTest, restartStopsThePreviousRun) {
    ASSERT_TRUE(engine->start("en-US").ok());
    auto first = recognizer->task(0);
    // Started again without a stop in between: the engine has to cancel the first task itself and
    // ask for a recognizer for the new locale.
    ASSERT_TRUE(engine->start("en-GB").ok());
    EXPECT_EQ(lastLocale, "en-GB");
    EXPECT_TRUE(first->cancelled);
    // Played first and on the old task, so if it were accepted it would stand ahead of "fresh".
    first->partial("stale");
    recognizer->task(1)->partial("fresh");
    mainQueue->runUntilIdle();
    EXPECT_EQ(lines, (std::vector<Line>{{"fresh", false}}));
}

TEST_F(SystemRecognizerASREngineTest, failsForALocaleWithoutAnAvailableRecognizer) {
    // The first pass has no recognizer for the locale, the second has one that is not available.
    // Both must give the same error.
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        // A local engine that hides the fixture's, which stays idle and is what TearDown stops.
        auto engine = SystemRecognizerASREngine::create([&](const std::string&) {
            auto unavailable = std::make_shared<FakeRecognizer>();
            unavailable->available = false;
            return exists ? unavailable : nullptr;
        });
        Status started = engine->start("zh-Hans");
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error().domain, "OrvaneASR");
        EXPECT_EQ(started.error().code, 1);
        EXPECT_EQ(started.error().localizedDescription(),
                  "On-device speech recognizer unavailable for zh-Hans.");
        auto buffer =
            audio::PcmBuffer::create(audio::AudioFormat::make(48000, 1, false).value(), 480);
        buffer->setFrameLength(480);
        engine->appendAudio(buffer);  // dropped: the engine is idle
        engine->stop();
    }
}

TEST_F(SystemRecognizerASREngineTest, appendsBuffersToTheCurrentRequestAsCopies) {
    ASSERT_TRUE(engine->start("en-US").ok());
    auto request = std::dynamic_pointer_cast<speech::SpeechAudioBufferRecognitionRequest>(
        recognizer->task(0)->request);
    auto buffer = audio::PcmBuffer::create(audio::AudioFormat::make(48000, 1, false).value(), 480);
    buffer->plane(0)[0] = 0.25f;
    buffer->setFrameLength(480);
    engine->appendAudio(buffer);
    buffer->plane(0)[0] = 1.0f;  // the capture reuses its buffer
    // The buffer was queued by appendAudio above, so the take finds it without waiting.
    auto taken = request->waitAndTake([] { return false; });
    ASSERT_EQ(taken.buffers.size(), 1u);
    EXPECT_NE(taken.buffers[0], buffer);
    // The value from before the overwrite, which shows that the samples were copied and not just
    // the pointer to them.
    EXPECT_EQ(taken.buffers[0]->plane(0)[0], 0.25f);
}

// Regression: digital silence was copied, queued and decoded buffer by buffer for as long as
// it lasted, several per cent of a core while a meeting was quiet.
TEST_F(SystemRecognizerASREngineTest, holdsBackDigitalSilenceAfterASecondUntilSoundReturns) {
    ASSERT_TRUE(engine->start("en-US").ok());
    auto request = std::dynamic_pointer_cast<speech::SpeechAudioBufferRecognitionRequest>(
        recognizer->task(0)->request);
    const auto format = audio::AudioFormat::make(48000, 2, true).value();  // both channels read
    // One buffer is 480 frames at 48000 Hz, or 10 ms. The format is interleaved, so frame 479 has
    // its left sample at index 958 and its right one at 959. Sound is placed only in these last
    // two samples, so a check that stops early or reads one channel would take the buffer for
    // silence.
    const auto buffer = [&](float left, float right) {
        auto made = audio::PcmBuffer::create(format, 480);
        made->setFrameLength(480);
        made->plane(0)[2 * 479] = left;
        made->plane(0)[2 * 479 + 1] = right;
        return made;
    };
    // Empties the request's queue and returns how much audio was in it, so each call covers just
    // what was passed on since the last one.
    const auto queuedSeconds = [&] {
        double seconds = 0;
        for (const auto& taken : request->waitAndTake([] { return true; }).buffers) {
            seconds += taken->frameLength() / taken->format().sampleRate;
        }
        return seconds;
    };
    engine->appendAudio(buffer(0.5f, 0));
    for (int i = 0; i < 300; ++i) {  // 3 s of zeros: the first second passes
        engine->appendAudio(buffer(0, 0));
    }
    // The sound buffer gives 0.01 s and the silence allowance 1 s; the other 2 s of zeros are held
    // back.
    EXPECT_NEAR(queuedSeconds(), 0.01 + SystemRecognizerASREngine::kDigitalSilenceSeconds, 1e-6);
    engine->appendAudio(buffer(0, -0.25f));  // sound in the last sample of the second channel
    for (int i = 0; i < 50; ++i) {           // and the hold starts again
        engine->appendAudio(buffer(0, 0));
    }
    // One buffer with sound and 50 silent ones: 0.01 + 0.5 s, all within the new allowance.
    EXPECT_NEAR(queuedSeconds(), 0.51, 1e-6);
    for (int i = 0; i < 100; ++i) {
        engine->appendAudio(buffer(0, 0));
    }
    // Half of the second was used up by the 50 buffers before, so 50 of these 100 pass and the
    // rest are held back. Taking the queue does not restart the count.
    EXPECT_NEAR(queuedSeconds(), 0.5, 1e-6);
}

TEST_F(SystemRecognizerASREngineTest, droppingTheEngineCancelsItsTask) {
    // Regression: a dropped engine left its task decoding on the recognizer's thread.
    ASSERT_TRUE(engine->start("en-US").ok());
    auto task = recognizer->task(0);
    // The fixture holds the engine's last reference, so this destroys it. The test's own reference
    // keeps the task and its handler alive for the late result.
    engine.reset();
    EXPECT_TRUE(task->cancelled);
    task->partial("after");  // the handler holds the engine weakly: nothing happens
    mainQueue->runUntilIdle();
    EXPECT_TRUE(lines.empty());
    engine = SystemRecognizerASREngine::create();  // for TearDown
}
