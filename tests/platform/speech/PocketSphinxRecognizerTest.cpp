/*
 * Runs the English speech recognizer over generated clips, silence and hand-made sample files, and
 * checks the texts, errors and decoder input that come back. A test starts a task with an
 * Outcome's handler, supplies audio through a buffer or file request, and blocks on the Outcome
 * until a final, a partial or an error has arrived. The handler writes under the Outcome's mutex,
 * so tests take that mutex before reading its fields. Some tests also use hooks that
 * PocketSphinxDecoder keeps for the whole process, an input observer and a load count, so those
 * tests remove the observer afterwards or compare against a starting count.
 */
#include "platform/speech/PocketSphinxRecognizer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/WavHeader.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using namespace orvane::speech;
using namespace std::chrono_literals;

namespace {

// Collects a task's handler calls and lets the test wait for the last one.
struct Outcome {
    std::mutex mutex;
    // Notified after each handler call, whatever it brought; the waiters differ only in the
    // condition they recheck.
    std::condition_variable changed;
    std::vector<SpeechRecognitionResult> results;
    std::optional<Error> error;
    // Only ever turns from true to false, so a single callback off the expected queue is still
    // visible at the end. It stays true when no queue was given.
    bool callbackWasOnQueue = true;

    // The handler captures `this`, so the Outcome must outlive the task's callbacks. Tests declare
    // it before the task handle, which is therefore destroyed first.
    ResultHandler handler(std::shared_ptr<dispatch::Queue> expectedQueue = nullptr) {
        return [this, expectedQueue](const std::optional<SpeechRecognitionResult>& result,
                                     const std::optional<Error>& failure) {
            std::lock_guard lock(mutex);
            if (expectedQueue && !expectedQueue->isCurrent()) {
                callbackWasOnQueue = false;
            }
            if (result) {
                results.push_back(*result);
            }
            if (failure) {
                error = failure;
            }
            // Still under the lock: a waiter cannot see the new state, return and destroy the
            // Outcome before this call is done with the condition variable.
            changed.notify_all();
        };
    }
    // Returns false on timeout. An end that came before the call is noticed at once, because the
    // condition is tested before sleeping. Only the newest result is looked at, so a final counts
    // as the end while nothing follows it.
    bool waitForEnd(std::chrono::seconds timeout = 60s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(
            lock, timeout, [&] { return error || (!results.empty() && results.back().isFinal); });
    }
    bool hasPartial() {
        std::lock_guard lock(mutex);
        return hasPartialLocked();
    }
    // Only a non-empty partial or the 60 s limit ends this wait; an error does not.
    bool waitForPartial() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return hasPartialLocked(); });
    }
    // The caller must hold `mutex`. The wait condition runs with it already locked, and a
    // std::mutex cannot be locked twice by one thread.
    bool hasPartialLocked() const {
        for (const auto& r : results) {
            if (!r.isFinal && !r.formattedString.empty()) {
                return true;
            }
        }
        return false;
    }
};

// The final text of a file request, or a marker of what went wrong.
std::string recognizeFile(const std::filesystem::path& clip) {
    Outcome outcome;
    // The recognizer is a temporary that is gone after this statement, so the task has to finish
    // without it. The task handle is kept in a local until the outcome is in.
    auto task = makeSystemSpeechRecognizer("en-US")->recognitionTask(
        std::make_shared<SpeechURLRecognitionRequest>(clip), outcome.handler());
    if (!outcome.waitForEnd()) {
        // Both markers begin with '<', which lets a caller tell a failure from recognised text.
        return "<timed out>";
    }
    std::lock_guard lock(outcome.mutex);
    // The wait has succeeded, so empty results mean that it ended on an error and `error` holds a
    // value.
    return outcome.results.empty() ? "<error " + outcome.error->description + ">"
                                   : outcome.results.back().formattedString;
}

// Set for a child test process: the clip to recognise and where to write its text.
constexpr const char* kChildClipVariable = "ORVANE_TEST_RECOGNIZE_CLIP";
constexpr const char* kChildTextVariable = "ORVANE_TEST_RECOGNIZED_TEXT";

// One of the three words is enough, so a test does not fail because the decoder misheard part of
// the sentence. The match is case-sensitive and expects lower case.
bool mentionsTheSentence(const std::string& text) {
    return text.find("hello") != std::string::npos || text.find("world") != std::string::npos ||
           text.find("test") != std::string::npos;
}

// `frames` is both the capacity and the filled length: 16000 frames at 16000 Hz are one second,
// and 0 gives an empty buffer.
std::shared_ptr<audio::PcmBuffer> silence(double sampleRate, std::uint32_t frames) {
    auto buffer =
        audio::PcmBuffer::create(audio::AudioFormat::make(sampleRate, 1, false).value(), frames);
    buffer->setFrameLength(frames);
    return buffer;
}

// A 16 kHz mono 16-bit PCM WAV of `samples`.
void writeWav16k(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    const auto header = audio::pcm16WavHeader(16000, 1, samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (std::int16_t sample : samples) {
        // Low byte first, as WAV requires, whatever the host's byte order. Going through the
        // unsigned type keeps the sign out of the shift: -2 becomes 0xfffe and is written as fe
        // ff.
        const auto bits = static_cast<std::uint16_t>(sample);
        out.put(static_cast<char>(bits & 0xff)).put(static_cast<char>(bits >> 8));
    }
}

}  // namespace

// The language is matched without regard to case, and a region may follow after '-' or '_'. For
// other languages the factory returns null instead of a recognizer that reports itself
// unavailable.
TEST(PocketSphinxRecognizer, isAvailableForEnglishLocalesOnly) {
    for (const char* english : {"en-US", "en-GB", "en_AU", "EN", "en"}) {
        auto recognizer = makeSystemSpeechRecognizer(english);
        ASSERT_TRUE(recognizer) << english;
        EXPECT_TRUE(recognizer->isAvailable());
        EXPECT_TRUE(recognizer->supportsOnDeviceRecognition());
    }
    // "eng" shows that starting with "en" is not enough, while "e" and "" cover input shorter than
    // a language code.
    for (const char* other : {"zh-Hans", "fr-FR", "ja-JP", "eng", "e", ""}) {
        EXPECT_FALSE(makeSystemSpeechRecognizer(other)) << other;
    }
    EXPECT_EQ(authorizationStatus(), AuthorizationStatus::authorized);
}

TEST(PocketSphinxRecognizer, bufferRequestGivesPartialsThenAFinalWhenSpeechEnds) {
    orvane::testing::TemporaryFolder temp;
    // The second of silence after the sentence is what lets the decoder notice the end of speech;
    // this test never calls endAudio.
    auto clip = orvane::testing::makeSpokenClip(temp.path() / "clip.wav",
                                                orvane::testing::kSpokenSentence, 1.0, 48000, 2);
    ASSERT_FALSE(clip.empty());
    auto recognizer = makeSystemSpeechRecognizer("en-US");
    auto queue = dispatch::SerialQueue::create("com.orvane.test-speech-results");
    // Results must arrive on this queue. The same queue goes to the handler, which checks on each
    // call that it is the current one.
    recognizer->setCallbackQueue(queue);
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    request->shouldReportPartialResults = true;
    Outcome outcome;
    auto task = recognizer->recognitionTask(request, outcome.handler(queue));
    ASSERT_TRUE(
        orvane::testing::feedClip(clip, 480, [&](auto buffer) { request->append(*buffer); }));

    ASSERT_TRUE(outcome.waitForEnd());  // a final before endAudio: the decoder left speech
    std::lock_guard lock(outcome.mutex);
    // The streamed message is evaluated only when the expectation fails, which is when `error`
    // holds a value, so the dereference is valid.
    EXPECT_FALSE(outcome.error) << outcome.error->description;
    ASSERT_FALSE(outcome.results.empty());
    EXPECT_TRUE(outcome.results.back().isFinal);
    EXPECT_TRUE(mentionsTheSentence(outcome.results.back().formattedString))
        << outcome.results.back().formattedString;
    EXPECT_GE(outcome.results.size(), 2u) << "expected at least one partial";
    EXPECT_TRUE(outcome.callbackWasOnQueue);
    // Consecutive partials must differ, so a listener is not called again for unchanged text. The
    // bound leaves out the final, which may repeat the last partial: with three partials and a
    // final, only pairs 0-1 and 1-2 are compared.
    for (std::size_t i = 1; i + 1 < outcome.results.size(); ++i) {
        EXPECT_NE(outcome.results[i].formattedString, outcome.results[i - 1].formattedString);
    }
}

// Both cases finish through endAudio. With speech that must give a final; with two seconds of
// silence it must give the no-speech error and no result at all, not even an empty final.
TEST(PocketSphinxRecognizer, endOfAudioGivesTheFinalOrNoSpeech) {
    orvane::testing::TemporaryFolder temp;
    struct Case {
        const char* text;
        bool speech;
    };
    for (const Case& c : {Case{orvane::testing::kSpokenSentence, true}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        // No trailing silence: the utterance only ends with the audio.
        auto clip = orvane::testing::makeSpokenClip(temp.path() / "clip.wav", c.text,
                                                    c.speech ? 0 : 2, 16000, 1);
        ASSERT_FALSE(clip.empty());
        // shouldReportPartialResults is left at its default, which the check on each result below
        // depends on.
        auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
        Outcome outcome;
        auto task =
            makeSystemSpeechRecognizer("en-US")->recognitionTask(request, outcome.handler());
        ASSERT_TRUE(
            orvane::testing::feedClip(clip, 1600, [&](auto buffer) { request->append(*buffer); }));
        request->endAudio();
        ASSERT_TRUE(outcome.waitForEnd());
        std::lock_guard lock(outcome.mutex);
        if (c.speech) {
            ASSERT_FALSE(outcome.results.empty());
            EXPECT_TRUE(mentionsTheSentence(outcome.results.back().formattedString));
            for (const auto& result : outcome.results) {
                EXPECT_TRUE(result.isFinal);  // partial results were not asked for
            }
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, errorcode::kNoSpeech);
            EXPECT_TRUE(outcome.results.empty());
        }
    }
}

// However many utterances the decoder finds in a file, the caller gets one final at the very end,
// even when partials are asked for. The second half checks that a missing file is reported through
// the handler, like other failures.
TEST(PocketSphinxRecognizer, fileRequestJoinsUtterancesIntoOneFinal) {
    orvane::testing::TemporaryFolder temp;
    auto clip = orvane::testing::makeSpokenClip(temp.path() / "clip.wav",
                                                orvane::testing::kSpokenSentence, 1.0, 22050, 1);
    ASSERT_FALSE(clip.empty());
    auto request = std::make_shared<SpeechURLRecognitionRequest>(clip);
    request->shouldReportPartialResults = true;
    Outcome outcome;
    auto task = makeSystemSpeechRecognizer("en-US")->recognitionTask(request, outcome.handler());
    ASSERT_TRUE(outcome.waitForEnd());
    std::lock_guard lock(outcome.mutex);
    ASSERT_FALSE(outcome.results.empty());
    // The reference stays valid because the lock keeps the handler from growing the vector.
    // `final` is a keyword only in certain declarations, so it can name a variable.
    const auto& final = outcome.results.back();
    EXPECT_TRUE(final.isFinal);
    EXPECT_NE(final.formattedString.find("hello"), std::string::npos) << final.formattedString;
    EXPECT_EQ(std::count_if(outcome.results.begin(), outcome.results.end(),
                            [](const auto& r) { return r.isFinal; }),
              1);

    // A separate Outcome is needed: `lock` still holds the first one's mutex, and waiting on that
    // one again would lock it twice.
    Outcome missing;
    auto failed = makeSystemSpeechRecognizer("en-US")->recognitionTask(
        std::make_shared<SpeechURLRecognitionRequest>(temp.path() / "missing.wav"),
        missing.handler());
    ASSERT_TRUE(missing.waitForEnd());
    std::lock_guard missingLock(missing.mutex);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, errorcode::kAudioUnreadable);
}

// Regression: 16-bit samples were read as x / 32768 but handed to the decoder as
// round(x * 32767), so about one sample in eighty of a real recording reached it one step off.
TEST(PocketSphinxRecognizer, fileRequestGivesTheDecoderEvery16BitSampleUnchanged) {
    orvane::testing::TemporaryFolder temp;
    std::vector<std::int16_t> every;
    // The counter is an int because an int16_t could never pass 32767 to end the loop. Multiplying
    // by an odd number modulo 65536 gives each 16-bit value exactly once: 1 becomes 40503, stored
    // as -25033. The products stay within int, the largest magnitude being about 1.33 billion.
    for (int value = -32768; value <= 32767; ++value) {
        // Scrambled (an odd step is a permutation), so the decoder does not hear a plain ramp.
        every.push_back(static_cast<std::int16_t>((value * 40503) & 0xffff));
    }
    const auto clip = temp.path() / "every-sample.wav";
    writeWav16k(clip, every);

    // The observer may run on a decoding thread, so the collected samples have their own lock.
    std::mutex mutex;
    std::vector<std::int16_t> given;
    // The observer refers to locals of this test, so it must be removed before they go out of
    // scope. No ASSERT stands between here and the removal, since its early return would leave the
    // observer behind.
    PocketSphinxDecoder::observeInputForTesting([&](std::span<const std::int16_t> samples) {
        std::lock_guard lock(mutex);
        given.insert(given.end(), samples.begin(), samples.end());
    });
    // The text does not matter here. The call returns once the task has ended, by which time the
    // decoder has been given the file's samples.
    recognizeFile(clip);
    PocketSphinxDecoder::observeInputForTesting(nullptr);
    std::lock_guard lock(mutex);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same
    // position.
    ASSERT_EQ(given.size(), every.size());
    // Differences are counted, so a failure prints one number instead of up to 65536 messages.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < every.size(); ++i) {
        changed += given[i] != every[i];
    }
    EXPECT_EQ(changed, 0u);
}

// Regression: pooled decoders kept the noise level and cepstral mean of the audio decoded
// before, so one file gave a different text from run to run and from process to process.
TEST(PocketSphinxRecognizer, aFileGivesTheSameTextWhateverWasDecodedBefore) {
    orvane::testing::TemporaryFolder temp;
    auto clip = orvane::testing::makeSpokenClip(
        temp.path() / "clip.wav",
        "The quarterly numbers look better than we expected. Let us move on to the plan for "
        "the next release, and keep the questions for the end.",
        0.5, 16000, 1);
    ASSERT_FALSE(clip.empty());
    // Audio that pulls the adaptation far from the model's start: loud, bass-heavy speech and
    // noise.
    const auto loud = temp.path() / "loud.wav", noise = temp.path() / "noise.wav";
    // The first command makes slow, low-pitched speech and raises its peak to 1 dB below full
    // scale; the second makes four seconds of brown noise.
    for (const std::string& command :
         {"espeak-ng -v en-us -p 5 -s 120 --stdout 'Numbers, plans and questions for everyone "
          "in the room today.' | sox -t wav - -r 22050 -c 1 -b 16 " +
              orvane::testing::shellQuoted(loud) + " bass +20 treble -10 gain -n -1",
          "sox -n -r 16000 -c 1 -b 16 " + orvane::testing::shellQuoted(noise) +
              " synth 4 brownnoise vol 0.3"}) {
        ASSERT_EQ(orvane::testing::runShell(command + " 2>/dev/null").exitStatus, 0) << command;
    }

    const std::string first = recognizeFile(clip);
    // Two failed runs would give equal markers and pass the comparisons below, so the baseline
    // must be real text. Emptiness is tested first because front() needs at least one character.
    ASSERT_FALSE(first.empty() || first.front() == '<') << first;
    for (const auto& other : {loud, noise}) {
        SCOPED_TRACE(other.filename().string());
        // The text is dropped; only the state this audio may leave in a decoder matters.
        recognizeFile(other);
        EXPECT_EQ(recognizeFile(clip), first);
    }

    const auto textFile = temp.path() / "child.txt";
    // Resolved here rather than in the command, where /proc/self/exe would name the process that
    // reads it instead of this test program.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // Starts this same program with only the helper test selected. The variables precede the
    // command, so they are set for the child alone. The text comes back through a file because the
    // child's own output is discarded.
    const auto child = orvane::testing::runShell(
        std::string(kChildClipVariable) + "=" + orvane::testing::shellQuoted(clip) + " " +
        kChildTextVariable + "=" + orvane::testing::shellQuoted(textFile) + " " +
        orvane::testing::shellQuoted(self) +
        " --gtest_filter=PocketSphinxRecognizer.recognizesTheClipAParentTestGives >/dev/null 2>&1");
    // A skipped test also exits with 0, so this alone does not prove that the child decoded the
    // clip. In that case no file is written, `text` stays empty and the comparison with the
    // non-empty `first` fails.
    ASSERT_EQ(child.exitStatus, 0);
    std::ifstream childText(textFile);
    std::string text((std::istreambuf_iterator<char>(childText)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, first) << "a fresh process decoded the clip differently";
}

// The other process of the test above; does nothing on its own.
TEST(PocketSphinxRecognizer, recognizesTheClipAParentTestGives) {
    const char* clip = std::getenv(kChildClipVariable);
    const char* out = std::getenv(kChildTextVariable);
    if (!clip || !out) {
        GTEST_SKIP() << "started by aFileGivesTheSameTextWhateverWasDecodedBefore";
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the process exits. A failure marker is written like any text and then fails the parent's
    // comparison.
    std::ofstream(out) << recognizeFile(clip);
}

// What lets the engine hold back digital silence after a second: more of it leaves the decoder
// where a second left it, so the speech that follows is recognised the same.
TEST(PocketSphinxRecognizer, digitalSilenceBeyondASecondChangesNothing) {
    orvane::testing::TemporaryFolder temp;
    auto first = orvane::testing::makeSpokenClip(temp.path() / "first.wav",
                                                 "Good morning everyone.", 0, 16000, 1);
    auto second = orvane::testing::makeSpokenClip(temp.path() / "second.wav",
                                                  orvane::testing::kSpokenSentence, 0.5, 16000, 1);
    ASSERT_FALSE(first.empty() || second.empty());
    std::vector<std::string> texts;
    // Joins the two clips with 1 s and then 20 s of zero samples between them. -R makes sox's
    // dither repeatable, so the joined files differ only in the length of the gap.
    for (int silence : {1, 20}) {
        const auto joined = temp.path() / ("joined-" + std::to_string(silence) + ".wav");
        ASSERT_EQ(
            orvane::testing::runShell("sox -R " + orvane::testing::shellQuoted(first) +
                                      " -p pad 0 " + std::to_string(silence) + " | sox -R - " +
                                      orvane::testing::shellQuoted(second) + " " +
                                      orvane::testing::shellQuoted(joined) + " 2>/dev/null")
                .exitStatus,
            0);
        texts.push_back(recognizeFile(joined));
    }
    // "hello" can only come from the second clip, so this proves that the speech after the gap was
    // recognised and that two failures are not being compared.
    ASSERT_NE(texts[0].find("hello"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], texts[0]);
}

// Regression: a live task started while the previous one was still ending (a rotation) loaded
// a second model, about 100 MB, instead of taking the decoder the recognizer had.
TEST(PocketSphinxRecognizer, liveTasksOfOneRecognizerReuseOneDecoder) {
    orvane::testing::TemporaryFolder temp;
    auto clip = orvane::testing::makeSpokenClip(
        temp.path() / "clip.wav",
        "Good morning everyone. Let us start the weekly meeting with the numbers from last week.",
        0, 48000, 2);
    ASSERT_FALSE(clip.empty());
    auto recognizer = makeSystemSpeechRecognizer("en-US");
    // The count covers the whole process, and earlier tests may already have loaded a model, so
    // only the difference is checked.
    const int loadsBefore = PocketSphinxDecoder::loadCountForTesting();
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
        request->shouldReportPartialResults = true;
        Outcome outcome;
        auto task = recognizer->recognitionTask(request, outcome.handler());
        // All of it at once, so the task is still decoding when it is replaced.
        ASSERT_TRUE(
            orvane::testing::feedClip(clip, 480, [&](auto buffer) { request->append(*buffer); }));
        // A partial proves that this task holds a decoder and is using it when it is cancelled.
        ASSERT_TRUE(outcome.waitForPartial());
        // Cancelling does not wait for the task to end, so the next pass asks for a decoder while
        // this one may still be in use.
        task->cancel();
    }
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    Outcome outcome;
    auto task = recognizer->recognitionTask(request, outcome.handler());
    ASSERT_TRUE(
        orvane::testing::feedClip(clip, 480, [&](auto buffer) { request->append(*buffer); }));
    request->endAudio();
    ASSERT_TRUE(outcome.waitForEnd());
    {
        std::lock_guard lock(outcome.mutex);
        ASSERT_FALSE(outcome.results.empty());  // the shared decoder still recognises
        EXPECT_FALSE(outcome.results.back().formattedString.empty());
    }
    // 0 when an earlier test left a decoder to reuse, 1 in a fresh process. A second model loaded
    // for any of the five tasks would make it 2.
    EXPECT_LE(PocketSphinxDecoder::loadCountForTesting() - loadsBefore, 1);
}

TEST(PocketSphinxRecognizer, cancelEndsTheTaskSilentlyAndWithoutWaiting) {
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    Outcome outcome;
    auto task = makeSystemSpeechRecognizer("en-US")->recognitionTask(request, outcome.handler());
    request->append(*silence(16000, 16000));
    task->cancel();
    EXPECT_TRUE(task->isCancelled());
    request->endAudio();  // would give the no-speech error if the task were still running
    // Letting go of the handle must not bring out a late callback either.
    task.reset();
    std::unique_lock lock(outcome.mutex);
    // Success here means running into the timeout: wait_for then returns the condition's value,
    // false while no error has come. It also holds the lock again, so the results can be read.
    EXPECT_FALSE(outcome.changed.wait_for(lock, 500ms, [&] { return outcome.error.has_value(); }));
    EXPECT_TRUE(outcome.results.empty());
}

TEST(SpeechAudioBufferRecognitionRequest, dropsTheOldestAudioBeyondThirtySeconds) {
    SpeechAudioBufferRecognitionRequest request;
    auto second = silence(48000, 48000);
    for (int i = 0; i < 35; ++i) {
        // One buffer is marked and appended again on each pass, so the request must keep its own
        // copy; otherwise all entries would show the last mark, 34.
        second->plane(0)[0] = static_cast<float>(i);
        request.append(*second);
    }
    request.append(*silence(48000, 0));  // empty buffers are ignored
    // 35 one-second buffers against a limit of 30 s drop the five marked 0 to 4, leaving 5 to 34.
    EXPECT_DOUBLE_EQ(request.droppedSeconds(), 5.0);
    request.endAudio();
    auto taken = request.waitAndTake([] { return false; });
    EXPECT_TRUE(taken.ended);
    ASSERT_EQ(taken.buffers.size(), 30u);
    EXPECT_EQ(taken.buffers.front()->plane(0)[0], 5.0f);  // the newest 30 s are kept
    EXPECT_EQ(taken.buffers.back()->plane(0)[0], 34.0f);
}
