/*
 * Drives a session controller through start, run and stop against fakes for the tap, engines,
 * permissions, recorder, translator and telemetry, and checks the state it shows and the events it
 * sends. What the fakes report back is handled on a main queue that the tests pump by hand, so a
 * typical step is an action, then main->runUntilIdle(), then the expectations. A start goes
 * through stages: the speech question if one is asked, the engine, the tap, and the run itself
 * once the tap completes with 0. The fixture's start helpers stop at the tap or go on to a running
 * session, and the tests take engines, taps and microphones from the fakes' lists in order of
 * creation.
 */
#include <gtest/gtest.h>

#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

using Name = TelemetryEventName;
using Channel = TranscriptSegment::Channel;

// Telemetry properties hold TelemetryValue, so expected strings and booleans are wrapped before
// they are compared with what was recorded.
TelemetryValue text(const char* value) {
    return TelemetryValue::string(value);
}
TelemetryValue flag(bool value) {
    return TelemetryValue::boolean(value);
}

// Each test begins with a controller already made. A test that needs other fakes has to replace
// them first and then call makeController() again, as the model pack test does.
class SessionLifecycleTest : public ControllerFixture {
  protected:
    void SetUp() override { makeConfiguredController(); }

    // Start up to the tap's completion, answering the speech question when one is asked.
    FakeTap& startUntilTap() {
        // The first drain takes the start to its first wait. With a ready pack no speech question
        // is open at that point and the tap is already there; otherwise the answer has to be given
        // and the queue drained once more.
        controller->startSession();
        main->runUntilIdle();
        if (!permissions->speech.empty()) {
            permissions->answerSpeech(SpeechAuthorization::authorized);
            main->runUntilIdle();
        }
        // ASSERT macros need a function that returns void, so a helper returning a reference has
        // to use EXPECT. The newest tap is returned, which lets a test call this twice and hold
        // both taps.
        EXPECT_FALSE(taps.empty());
        return *taps.back();
    }
    FakeTap& startRunning() {
        FakeTap& tap = startUntilTap();
        // Status 0 means the tap started. The controller takes the completion up on the main
        // queue, so isRunning() turns true only after the drain.
        tap.complete(0);
        main->runUntilIdle();
        EXPECT_TRUE(controller->isRunning());
        return tap;
    }

    std::vector<Name> eventNames() const {
        std::vector<Name> names;
        for (const auto& event : telemetry->tracked()) {
            // Saved configurations are left out, so the exact sequences compared below hold just
            // the events of the session and its switches.
            if (event.name != Name::apiConfigSaved) {
                names.push_back(event.name);
            }
        }
        return names;
    }
    // The index counts engines of both channels in the order they were made: in a run with the
    // microphone on, 0 is the meeting engine and 1 the microphone's. at() throws for an engine
    // that was never made, so the test fails instead of reading past the end.
    FakeEngine& engine(std::size_t index) { return *engines->made.at(index); }
};

TEST_F(SessionLifecycleTest, speechNotAuthorizedShowsTheTextAndStartsNothing) {
    const std::pair<SpeechAuthorization, const char*> cases[] = {
        {SpeechAuthorization::denied, "denied"},
        {SpeechAuthorization::restricted, "restricted"},
        {SpeechAuthorization::notDetermined, "not_determined"},
    };
    for (const auto& [answer, status] : cases) {
        // The telemetry fake lives through all three rounds, so a new event is told from the old
        // ones by the count before the answer, not by comparing with zero.
        const std::size_t before = telemetry->propsOf(Name::permSpeechResult).size();
        controller->startSession();
        // One open question in each round: the answered one has left the list, and a start after a
        // refusal asks again.
        ASSERT_EQ(permissions->speech.size(), 1u);
        permissions->answerSpeech(answer);
        EXPECT_EQ(telemetry->propsOf(Name::permSpeechResult).size(), before) << "hops to main";
        main->runUntilIdle();
        EXPECT_EQ(telemetry->propsOf(Name::permSpeechResult).back().at("status"), text(status));
        EXPECT_EQ(controller->statusMessage(), SessionController::kSpeechDeniedText);
        EXPECT_TRUE(taps.empty());
        EXPECT_TRUE(engines->made.empty());
        EXPECT_FALSE(controller->isRunning());
    }
}

TEST_F(SessionLifecycleTest, withoutASoundServerNothingIsAskedOrStarted) {
    // The sound server is checked ahead of the speech permission: even after the queue has been
    // drained, no question has been put and no tap made.
    soundServerAnswers = false;
    controller->startSession();
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), SessionController::kNoSoundServerText);
    EXPECT_TRUE(permissions->speech.empty());
    EXPECT_TRUE(taps.empty());
}

TEST_F(SessionLifecycleTest, successfulStartSendsItsEventsInOrderAndRecordsAfterTheTap) {
    FakeTap& tap = startUntilTap();
    EXPECT_EQ(engine(0).kind, "platform");
    // The engine is started with the meeting language before the tap has completed, which is why
    // it can already take the buffer fed next.
    EXPECT_EQ(engine(0).startedWith, std::vector<std::string>{"en-US"});
    tap.feed();  // before the tap reports: the engine hears it, the recorder drops it
    EXPECT_EQ(recorder->beginCount, 0);
    EXPECT_FALSE(controller->isRunning());

    tap.complete(0);
    main->runUntilIdle();
    EXPECT_EQ(eventNames(), (std::vector<Name>{Name::permSpeechResult, Name::permAudioTapResult,
                                               Name::sessionStart}));
    EXPECT_EQ(telemetry->propsOf(Name::permSpeechResult)[0].at("status"), text("authorized"));
    EXPECT_EQ(telemetry->propsOf(Name::permAudioTapResult)[0].at("status"), text("ok"));
    // The properties hold short codes, not locale identifiers: the engine was started with en-US,
    // and the event says EN. The platform engine goes by the slug apple_on_device.
    EXPECT_EQ(telemetry->propsOf(Name::sessionStart)[0],
              (TelemetryProps{{"asr_engine", text("apple_on_device")},
                              {"src_lang", text("EN")},
                              {"dst_lang", text("ZH")}}));
    EXPECT_EQ(recorder->beginCount, 1);
    EXPECT_TRUE(controller->isRunning());
    EXPECT_TRUE(controller->audioActive());

    tap.feed(960);
    // The feed() before the completion carried the default 480 frames, so the engine has 480 + 960
    // = 1440 while the recorder has only the 960 that came after it began.
    EXPECT_EQ(engine(0).appendedFrames, 480u + 960u);
    EXPECT_EQ(recorder->appendedFrames, 960u);
}

TEST_F(SessionLifecycleTest, engineResultsAndErrorsReachTheControllerOnTheMainQueue) {
    startRunning();
    // Calling the engine's callback changes nothing by itself; the text shows once the main queue
    // has run. An error travels the same way and sets the status text, but the run goes on.
    engine(0).onTranscript("hello there", false);
    EXPECT_EQ(controller->currentOriginal(), "");
    main->runUntilIdle();
    EXPECT_EQ(controller->currentOriginal(), "hello there");
    engine(0).onError("Recognition failed.");
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "Recognition failed.");
    EXPECT_TRUE(controller->isRunning());
}

TEST_F(SessionLifecycleTest, theModelPackNeedsNoSpeechPermissionAndFallsBackToThePlatform) {
    // buildFails makes the pack impossible to create, startFails lets it be created but not
    // started. Both must end with the platform engine, and slug is the name the session start
    // event then reports.
    struct Case {
        const char* name;
        bool buildFails, startFails;
        const char* slug;
    };
    for (const Case& c : {Case{"pack runs", false, false, "sherpa_pack_a"},
                          Case{"pack cannot be built", true, false, "apple_on_device"},
                          Case{"pack cannot start", false, true, "apple_on_device"}}) {
        SCOPED_TRACE(c.name);
        // Telemetry and engines are new in each case and packReady is set before the controller is
        // made, so at(0) and the thread list below speak of this case alone.
        telemetry = std::make_shared<RecordingTelemetry>();
        engines = std::make_shared<FakeEngines>();
        engines->packReady = true;
        if (c.buildFails)
            engines->packBuildFailure = fakeError("no pack");
        if (c.startFails)
            engines->packStartFailure = fakeError("pack broken");
        makeController();
        controller->setTranslationConfig(usableConfig());

        controller->startSession();
        // Checked before the queue runs as well as implied after it: nobody answers a speech
        // question here, yet the start reaches the tap, in the fallback cases too.
        EXPECT_TRUE(permissions->speech.empty());
        main->runUntilIdle();  // the pack loads away from the main queue
        taps.back()->complete(0);
        main->runUntilIdle();
        // Braces make this a list with the single element 4: the pack was asked for once, with 4
        // threads, also in the cases where it then failed.
        EXPECT_EQ(engines->packThreads, std::vector<int>{4});
        EXPECT_EQ(telemetry->propsOf(Name::sessionStart).at(0).at("asr_engine"), text(c.slug));
        // A pack that fails leaves no status text as long as the platform engine takes over.
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
        auto& running = *engines->made.back();
        EXPECT_EQ(running.kind, c.buildFails || c.startFails ? "platform" : "pack");
        EXPECT_TRUE(running.running);
        // The fallback carries the same callbacks.
        running.onTranscript("from the fallback", false);
        main->runUntilIdle();
        EXPECT_EQ(controller->currentOriginal(), "from the fallback");
        controller->stopSession();
        main->runUntilIdle();
    }
}

// Regression: the first Start with a pack tried and loaded it on the main queue, freezing the
// windows for seconds.
TEST_F(SessionLifecycleTest, thePackLoadsAwayFromTheMainQueueWithAStatusUntilItIsReady) {
    engines->packReady = true;
    // Held loads do not finish until finishPackLoads(), so the test can look at the controller in
    // the middle of a load.
    engines->holdPackLoads = true;
    controller->startSession();
    main->runUntilIdle();
    ASSERT_EQ(engines->heldLoads.size(), 1u);
    // The engine object exists as soon as the load is queued, but starting it is part of the load.
    // The tap comes later still, after the load has ended, so no audio arrives for an engine that
    // is not ready.
    EXPECT_TRUE(engine(0).startedWith.empty());  // nothing loaded on the main queue
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(controller->isRunning());
    EXPECT_TRUE(controller->isLoadingSpeechModel());
    EXPECT_EQ(controller->statusMessage(), "Loading the offline speech model\u2026");

    engines->finishPackLoads();
    main->runUntilIdle();
    // The loading text goes with the loading flag when the load ends, not when the run begins: the
    // tap has not completed yet at this point.
    EXPECT_FALSE(controller->isLoadingSpeechModel());
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    ASSERT_EQ(taps.size(), 1u);
    taps[0]->complete(0);
    main->runUntilIdle();
    EXPECT_TRUE(controller->isRunning());
    EXPECT_EQ(telemetry->propsOf(Name::sessionStart).at(0).at("asr_engine"), text("sherpa_pack_a"));
    taps[0]->feed();
    EXPECT_EQ(engine(0).appendedFrames, 480u);
}

TEST_F(SessionLifecycleTest, aStopWhileThePackLoadsCancelsCleanly) {
    engines->packReady = true;
    engines->holdPackLoads = true;
    for (bool byToggle : {false, true}) {
        SCOPED_TRACE(byToggle ? "toggle" : "stop");
        // Both lists are emptied so that engine(0) and taps.empty() speak of this round. The
        // engine of a cancelled load is still reached through engine(0) after the stop.
        engines->made.clear();
        taps.clear();
        controller->startSession();
        main->runUntilIdle();
        if (byToggle) {
            controller->toggleSession();  // the button reads Start, but a start is under way
        } else {
            controller->stopSession();
        }
        // No drain in between: the cancel clears the flag and the text at once, while the load
        // itself is still held.
        EXPECT_FALSE(controller->isLoadingSpeechModel());
        EXPECT_EQ(controller->statusMessage(), std::nullopt);

        engines->finishPackLoads();  // the load ends late
        main->runUntilIdle();
        EXPECT_FALSE(engine(0).running);       // stopped, not left running
        EXPECT_FALSE(engine(0).onTranscript);  // and never wired to the controller
        EXPECT_TRUE(taps.empty());
        EXPECT_FALSE(controller->isRunning());
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
    }
    // Neither cancelled start may count as a session, even though both loads finished afterwards.
    EXPECT_TRUE(telemetry->propsOf(Name::sessionStart).empty());

    engines->holdPackLoads = false;  // a Start after that works
    startRunning();
    EXPECT_EQ(engines->made.back()->kind, "pack");
    EXPECT_TRUE(engines->made.back()->running);
}

TEST_F(SessionLifecycleTest, aPackThatFailsToLoadFallsBackAndAnotherLanguageReplacesTheLoad) {
    engines->packReady = true;
    engines->holdPackLoads = true;
    engines->packStartFailure = fakeError("pack broken");
    controller->startSession();
    main->runUntilIdle();
    // The change does not wait for the running load. It queues a second one for the new language,
    // while the first stays in the held list and has to be recognised as outdated when it ends.
    controller->setSourceLocaleID("zh-Hans");  // while the English load is under way
    main->runUntilIdle();
    ASSERT_EQ(engines->heldLoads.size(), 2u);
    engines->finishPackLoads();
    main->runUntilIdle();
    // The first load is void; the second fails and the platform engine takes over.
    ASSERT_EQ(engines->made.size(), 3u);
    // Three engines in order: the en-US pack of the first load, the zh-Hans pack that fails, and
    // the platform engine in its place. Although packStartFailure is set for both loads, only the
    // current one leads to a fallback, and one tap is opened, not two.
    EXPECT_FALSE(engine(0).running);
    EXPECT_EQ(engine(1).startedWith, std::vector<std::string>{"zh-Hans"});
    EXPECT_EQ(engine(2).kind, "platform");
    EXPECT_EQ(engine(2).startedWith, std::vector<std::string>{"zh-Hans"});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
}

TEST_F(SessionLifecycleTest, aPlatformEngineThatCannotStartLeavesNoTapAndNoRun) {
    engines->packReady = true;
    engines->packStartFailure = fakeError("pack broken");
    // With both engines failing, the text shown is the platform engine's, not "pack broken". No
    // speech answer is given in this test, so the fallback from a pack does not wait for that
    // permission.
    engines->platformStartFailure = fakeError("On-device speech recognizer unavailable for en-US.");
    controller->startSession();
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "On-device speech recognizer unavailable for en-US.");
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(controller->isRunning());
}

TEST_F(SessionLifecycleTest, aTapThatFailsToStartShowsItsStatusAndEndsTheAttempt) {
    FakeTap& tap = startUntilTap();
    // A status other than 0 ends the attempt. Tap and engine were already set up and are each
    // stopped once, while the recorder never began. As no session start was sent, no session end
    // may follow.
    tap.complete(-1);
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(),
              "System audio capture could not start: there is no default output device "
              "(PulseAudio status -1).");
    EXPECT_TRUE(controller->needsAudioPermissionHint());
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(telemetry->propsOf(Name::permAudioTapResult).at(0).at("status"), text("os_error"));
    EXPECT_TRUE(telemetry->propsOf(Name::sessionEnd).empty());
    EXPECT_EQ(tap.stopCount, 1);
    EXPECT_EQ(engine(0).stopCount, 1);
    EXPECT_EQ(recorder->beginCount, 0);
}

// Regression: a second Start while the first tap was still starting let the first tap's late
// completion start a run without tap or engine (or its failure stop the new run).
TEST_F(SessionLifecycleTest, callbacksOfAReplacedTapAreIgnored) {
    FakeTap& first = startUntilTap();
    // The second start does not wait for the first tap: it stops that tap and its engine, asks for
    // speech again and makes its own pair.
    FakeTap& second = startUntilTap();
    EXPECT_EQ(first.stopCount, 1);
    EXPECT_EQ(engine(0).stopCount, 1);

    // Each kind of report from the replaced tap is sent: failure, success, loss and the silence
    // hint. All must be dropped, so no status text, no tap event and no run comes of them.
    first.complete(-1);
    first.complete(0);
    first.status.onLost(3);
    first.status.onSilentPermissionHint();
    main->runUntilIdle();
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_TRUE(telemetry->propsOf(Name::permAudioTapResult).empty());

    second.complete(0);
    main->runUntilIdle();
    EXPECT_TRUE(controller->isRunning());
    EXPECT_EQ(telemetry->propsOf(Name::sessionStart).size(), 1u);
    // A tap stopped by the user speaks for no run either.
    controller->stopSession();
    // This tap did belong to the run and has completed once already. A further completion after
    // the stop must not bring the run back.
    second.complete(0);
    main->runUntilIdle();
    EXPECT_FALSE(controller->isRunning());
}

TEST_F(SessionLifecycleTest, sessionEndReportsTheRunInBuckets) {
    // One run with its inputs and the properties expected at its end. addedLines counts the lines
    // beyond the three that are there before the start.
    struct Case {
        double seconds;
        int addedLines;
        int errors;
        bool earbud;
        bool clearDuringRun;
        TelemetryProps expected;
    };
    const auto props = [](const char* duration, const char* segments, bool earbud,
                          const char* errors) {
        return TelemetryProps{{"duration_bucket", text(duration)},
                              {"segments_bucket", text(segments)},
                              {"earbud_used", flag(earbud)},
                              {"mymic_used", flag(false)},
                              {"error_count_bucket", text(errors)}};
    };
    // The values sit on the edges of the buckets: 59.9 s is lt_1m and 60 s already 1_5m, 5 lines
    // are 1_5 and 6 are 6_20, 3 errors are 1_3 and 4 are gt_3. Exactly 3600 s counts as gt_60m,
    // and 101 lines as gt_100.
    const Case cases[] = {
        {59.9, 5, 3, true, false, props("lt_1m", "1_5", true, "1_3")},
        {60, 6, 4, false, false, props("1_5m", "6_20", false, "gt_3")},
        {3600, 101, 0, false, false, props("gt_60m", "gt_100", false, "0")},
        {10, 0, 0, false, true, props("lt_1m", "0", false, "0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Lines that were there before the run do not count.
        std::vector<TranscriptSegment> before(
            3, TranscriptSegment(Uuid::random(), {}, Channel::meeting, "old", "旧", true));
        // Set before the start, so that these three lines are the base from which the run's own
        // lines are counted.
        controller->setSegments(before);
        controller->setEarbudVoiceEnabled(c.earbud);
        startRunning();
        for (int i = 0; i < c.errors; ++i) {
            // A final line asks for a translation, and failing the newest request, at count() - 1,
            // adds one error to the run. The drain lets the controller take in the failure before
            // the next line comes.
            controller->handleMeetingTranscript("line " + std::to_string(i), true);
            translator->fail(translator->count() - 1, fakeError("HTTP 500"));
            main->runUntilIdle();
        }
        std::vector<TranscriptSegment> all = controller->segments();
        // Fills the transcript up to a total instead of adding a fixed number, so the sum is right
        // whether or not the failed lines are in it already. The first case ends with 3 + 5 = 8
        // lines.
        while (static_cast<int>(all.size()) < 3 + c.addedLines) {
            all.push_back(TranscriptSegment(Uuid::random(), {}, Channel::meeting, "new", "", true));
        }
        controller->setSegments(all);
        controller->setCurrentOriginal("");  // nothing for the stop to flush
        // Clearing removes the three earlier lines too, so the transcript ends shorter than it
        // began. The count must then read 0 and not 0 - 3.
        if (c.clearDuringRun) {
            controller->clearTranscript();
        }
        main->advanceSeconds(c.seconds);
        controller->stopSession();
        EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).back(), c.expected);
        controller->setEarbudVoiceEnabled(false);
    }
    // One end event for each run: the rounds neither skip one nor send it twice.
    EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).size(), std::size(cases));
}

TEST_F(SessionLifecycleTest, stoppingFlushesTheLiveLineEvenWhenIdle) {
    // The original is trimmed when it becomes a line, giving "hello", while the translation keeps
    // its spaces.
    controller->setCurrentOriginal("  hello \n");
    controller->setCurrentTranslated(" 你好 ");
    controller->stopSession();
    ASSERT_EQ(controller->segments().size(), 1u);
    const TranscriptSegment& line = controller->segments()[0];
    EXPECT_EQ(line.original(), "hello");
    EXPECT_EQ(line.translated(), " 你好 ");
    EXPECT_EQ(line.channel(), Channel::meeting);
    EXPECT_TRUE(line.isFinal());
    EXPECT_EQ(controller->currentOriginal(), "  hello \n");  // the live fields stay
    EXPECT_TRUE(telemetry->propsOf(Name::sessionEnd).empty());

    // The live fields still hold the text after a stop, so every further stop meets it again. The
    // line is stored as "hello", and the untrimmed field must still be recognised as that same
    // line.
    controller->stopSession();  // the same line again: nothing
    EXPECT_EQ(controller->segments().size(), 1u);
    controller->setCurrentOriginal("hello.");  // differs by a full stop: kept
    controller->stopSession();
    ASSERT_EQ(controller->segments().size(), 2u);
    EXPECT_EQ(controller->segments()[1].original(), "hello.");
}

TEST_F(SessionLifecycleTest, stopReleasesEverythingOfTheRun) {
    // Switched on before the run, so the permission question is put during the start and is open
    // for the answer once startRunning() returns.
    controller->setMyMicEnabled(true);
    FakeTap& tap = startRunning();
    permissions->answerMic(true);
    main->runUntilIdle();
    ASSERT_EQ(mics.size(), 1u);
    controller->stopSession();
    EXPECT_EQ(tap.stopCount, 1);
    EXPECT_EQ(engine(0).stopCount, 1);
    EXPECT_EQ(engine(1).stopCount, 1);  // the microphone's engine
    EXPECT_EQ(mics[0]->stopCount, 1);
    EXPECT_EQ(recorder->stopCount, 2);  // the start's own stop, then this one
    // At least once, because only the silence after the stop matters here, not how many calls led
    // to it.
    EXPECT_GE(voice->stopCount, 1);
    EXPECT_FALSE(controller->isRunning());
    EXPECT_FALSE(controller->audioActive());
    // A ticker left behind would go on polling the recorder with no run to report on.
    EXPECT_EQ(main->pendingTimers(), 0u);  // the ticker is gone
}

TEST_F(SessionLifecycleTest, lostOutputEndsTheRunWithItsStatus) {
    FakeTap& tap = startRunning();
    // The loss is handled like a stop, with tap stopped and session end sent, but it also leaves a
    // text that names the cause and tells the user how to go on.
    tap.status.onLost(-1);
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(),
              "Audio output changed and capture could not follow it: there is no default output "
              "device (PulseAudio status -1). Click Start to reconnect.");
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).size(), 1u);
    EXPECT_EQ(tap.stopCount, 1);
}

// Regression: a sound server that died mid-session was reported as a change of output with a
// bare status number ("Audio output changed (PulseAudio status 6)").
TEST(SessionStatusTexts, aCaptureStatusNamesItsCause) {
    struct Case {
        std::int32_t status;
        const char* lost;
        const char* startFailed;
    };
    // On a loss, 6 and 11 both say that the sound server stopped and leave out the change of
    // output; the others name their cause within the sentence about the output. At a start, 6 and
    // 11 differ: not running against stopped. The last case shows that a number without a text of
    // its own still gets a whole sentence with the number in it.
    const Case cases[] = {
        {6, "The sound server stopped (PulseAudio status 6). Click Start to reconnect.",
         "System audio capture could not start: the sound server is not running (PulseAudio "
         "status 6)."},
        {11, "The sound server stopped (PulseAudio status 11). Click Start to reconnect.",
         "System audio capture could not start: the sound server stopped (PulseAudio status "
         "11)."},
        {8,
         "Audio output changed and capture could not follow it: the sound server did not answer "
         "in time (PulseAudio status 8). Click Start to reconnect.",
         "System audio capture could not start: the sound server did not answer in time "
         "(PulseAudio status 8)."},
        {5,
         "Audio output changed and capture could not follow it: no such entity (PulseAudio "
         "status 5). Click Start to reconnect.",
         "System audio capture could not start: no such entity (PulseAudio status 5)."},
        {-10851,
         "Audio output changed and capture could not follow it: an unknown error (PulseAudio "
         "status -10851). Click Start to reconnect.",
         "System audio capture could not start: an unknown error (PulseAudio status -10851)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SessionController::outputLostText(c.status), c.lost);
        EXPECT_EQ(SessionController::tapStartFailedText(c.status), c.startFailed);
    }
}

TEST_F(SessionLifecycleTest, silentCaptureHintAndRecovery) {
    FakeTap& tap = startRunning();
    tap.status.onSilentPermissionHint();
    main->runUntilIdle();
    EXPECT_TRUE(controller->needsAudioPermissionHint());
    EXPECT_EQ(controller->statusMessage(), SessionController::kSilentCaptureText);
    // find() gives npos when the phrase is not in the text, so changing one of the two constants
    // without the other fails here.
    EXPECT_NE(std::string(SessionController::kSilentCaptureText)
                  .find(SessionController::kSilentCapturePhrase),
              std::string::npos);

    tap.status.onSoundRecovered();
    main->runUntilIdle();
    EXPECT_FALSE(controller->needsAudioPermissionHint());
    EXPECT_EQ(controller->statusMessage(), std::nullopt);

    // Recovery clears only the silence text. A text with another cause stays, though the recovered
    // event is still sent, which is why the list below ends with two of them.
    controller->setStatusMessage(std::string("Translation API HTTP 500"));
    tap.status.onSoundRecovered();
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "Translation API HTTP 500");
    std::vector<TelemetryValue> statuses;
    for (const auto& p : telemetry->propsOf(Name::permAudioTapResult)) {
        statuses.push_back(p.at("status"));
    }
    EXPECT_EQ(statuses, (std::vector<TelemetryValue>{text("ok"), text("silent_hint"),
                                                     text("recovered"), text("recovered")}));
}

TEST_F(SessionLifecycleTest, myMicDeniedWhileRunningSwitchesItOffAgain) {
    startRunning();
    // The switch goes on at once and sends its event before the permission is answered. The
    // refusal then sends the microphone result and a second toggle event, because the controller
    // switches My Mic off itself. The run goes on, so both toggles say while_running.
    controller->setMyMicEnabled(true);
    permissions->answerMic(false);
    main->runUntilIdle();
    EXPECT_FALSE(controller->myMicEnabled());
    EXPECT_EQ(controller->statusMessage(), SessionController::kMicDeniedText);
    EXPECT_EQ(eventNames(), (std::vector<Name>{Name::permSpeechResult, Name::permAudioTapResult,
                                               Name::sessionStart, Name::featureMymicToggle,
                                               Name::permMicResult, Name::featureMymicToggle}));
    const auto toggles = telemetry->propsOf(Name::featureMymicToggle);
    EXPECT_EQ(toggles[0], (TelemetryProps{{"enabled", flag(true)}, {"while_running", flag(true)}}));
    EXPECT_EQ(toggles[1],
              (TelemetryProps{{"enabled", flag(false)}, {"while_running", flag(true)}}));
    EXPECT_EQ(telemetry->propsOf(Name::permMicResult)[0].at("status"), text("denied"));
    EXPECT_TRUE(mics.empty());
}

TEST_F(SessionLifecycleTest, myMicGrantedFeedsItsOwnEngineAndIsNeverRecorded) {
    // The microphone's engine listens in the target language, the one the user speaks, while the
    // meeting engine uses the source language.
    controller->setTargetLocaleID("en-GB");
    controller->setMyMicEnabled(true);  // outside a run: waits for the next one
    EXPECT_TRUE(permissions->mic.empty());
    startRunning();
    permissions->answerMic(true);
    main->runUntilIdle();
    ASSERT_EQ(mics.size(), 1u);
    EXPECT_EQ(engine(1).startedWith, std::vector<std::string>{"en-GB"});
    // The microphone's 256 frames reach its own engine and leave the recorder at 0; the recorder
    // takes only what the tap delivers.
    mics[0]->buffer(monoBuffer(256));
    EXPECT_EQ(engine(1).appendedFrames, 256u);
    EXPECT_EQ(recorder->appendedFrames, 0u);
    engine(1).onTranscript("my words", false);
    main->runUntilIdle();
    EXPECT_EQ(controller->myMicOriginal(), "my words");

    // A new user language restarts the microphone channel.
    controller->setTargetLocaleID("en-US");
    EXPECT_EQ(mics[0]->stopCount, 1);
    EXPECT_EQ(engine(1).stopCount, 1);
    // The second capture is there without a drain or a new permission answer: a change of language
    // replaces engine and microphone on the spot, and the session itself does not end.
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(engine(2).startedWith, std::vector<std::string>{"en-US"});
    EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).size(), 0u);
    controller->stopSession();
    EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).at(0).at("mymic_used"), flag(true));
}

// Regression: when the microphone could not start, its engine was dropped while still running.
TEST_F(SessionLifecycleTest, aMicThatFailsStopsItsStartedEngineAndSwitchesMyMicOff) {
    micFailure = fakeError("No input device.");
    startRunning();
    controller->setMyMicEnabled(true);
    permissions->answerMic(true);
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "Mic capture error: No input device.");
    EXPECT_FALSE(controller->myMicEnabled());
    // The engine is started before the microphone, so when the microphone fails there is a running
    // engine to stop. Only My Mic is switched off; the meeting channel goes on.
    EXPECT_TRUE(engine(1).startedWith.size() == 1 && engine(1).stopCount >= 1);
    EXPECT_TRUE(controller->isRunning());

    // An engine that cannot start leaves the capture alone.
    micFailure.reset();
    engines->platformStartFailure = fakeError("On-device speech recognizer unavailable for x.");
    controller->setMyMicEnabled(true);
    permissions->answerMic(true);
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(),
              "Mic capture error: On-device speech recognizer unavailable for x.");
    // Still the one capture from the first attempt: an engine that fails to start ends the attempt
    // before a second capture is made.
    EXPECT_EQ(mics.size(), 1u);
    EXPECT_FALSE(controller->myMicEnabled());
}

TEST_F(SessionLifecycleTest, aMeetingLanguageChangeRestartsTheEngineOnlyWhileRunning) {
    controller->setSourceLocaleID("en-GB");
    // Outside a run the new language is only stored, with one write; the next start picks it up.
    EXPECT_TRUE(engines->made.empty());
    EXPECT_EQ(store->writes["orvane.pref.sourceLocale"], 1);

    FakeTap& tap = startRunning();
    controller->setSourceLocaleID("en-US");
    EXPECT_EQ(engine(0).stopCount, 1);
    EXPECT_EQ(engine(1).startedWith, std::vector<std::string>{"en-US"});
    // The tap is kept across the change and only its buffer callback is set again, once by the
    // start and once by the restart. The 480 frames fed next go to the new engine and not to the
    // old one.
    EXPECT_EQ(tap.bufferCallbackSets, 2);
    tap.feed();
    EXPECT_EQ(engine(0).appendedFrames, 0u);
    EXPECT_EQ(engine(1).appendedFrames, 480u);
    EXPECT_EQ(recorder->appendedFrames, 480u);

    // No fallback at a restart: the run records on without recognition.
    engines->platformStartFailure = fakeError("On-device speech recognizer unavailable for de.");
    controller->setSourceLocaleID("de-DE");
    EXPECT_EQ(controller->statusMessage(), "On-device speech recognizer unavailable for de.");
    EXPECT_TRUE(controller->isRunning());
    // No new engine, so the callback is not set a third time. The tap still feeds the recorder,
    // which goes from 480 to 960 frames.
    EXPECT_EQ(tap.bufferCallbackSets, 2);
    tap.feed();
    EXPECT_EQ(recorder->appendedFrames, 960u);
}

TEST_F(SessionLifecycleTest, theTickerRefreshesTheRecordedDurationEverySecond) {
    startRunning();
    recorder->seconds = 2.5;
    // The duration is polled by a ticker and not pushed by the recorder: at 0.9 s no tick has come
    // and it still reads 0, while at 0.9 + 2.1 = 3 s it has taken over 2.5.
    main->advanceSeconds(0.9);
    EXPECT_EQ(controller->recordedAudioSeconds(), 0);
    main->advanceSeconds(2.1);
    EXPECT_EQ(controller->recordedAudioSeconds(), 2.5);
    EXPECT_TRUE(controller->hasRecordedAudio());
}

TEST_F(SessionLifecycleTest, aRecordingThatStopsOnItsOwnIsToldOnceWhileSubtitlesGoOn) {
    // Regression: a full disk stopped the recording and the bar went on as if nothing happened.
    startRunning();
    // The failure holds its text, the 61 seconds recorded so far and a number. The seconds appear
    // in the status as 01:01, and 1.1 s of time is enough for the tick that finds the failure.
    recorder->seconds = 61;
    recorder->failure =
        RecordingFailure{"Could not write the recording in /tmp: No space left on device", 61, 1};
    main->advanceSeconds(1.1);
    const std::string told =
        "The recording stopped at 01:01: Could not write the recording in /tmp: No space left on "
        "device. "
        "Subtitles go on; Stop and Start to record again.";
    EXPECT_EQ(controller->statusMessage(), told);
    EXPECT_TRUE(controller->isRunning());
    EXPECT_EQ(controller->recordingFailure(), recorder->failure);

    // Once: a later text stays, on the ticks and at the stop.
    controller->setStatusMessage("Translation API HTTP 500: oops");
    main->advanceSeconds(3);
    controller->stopSession();
    EXPECT_EQ(controller->statusMessage(), "Translation API HTTP 500: oops");

    // A new failure of the next run is told again, at the stop at the latest.
    startRunning();
    // Only the number changes, from 1 to 2, and that makes it a new failure although text and
    // seconds are the same. No time passes in this run, so no tick sees it and the stop has to
    // tell it.
    recorder->failure->number = 2;
    controller->stopSession();
    EXPECT_EQ(controller->statusMessage(), told);
}

TEST_F(SessionLifecycleTest, cleanupStopsFlushesAndDeletesTheRecording) {
    startRunning();
    // Called with the run still on, so it must end the run itself, with the session end event,
    // besides flushing telemetry and removing the recording.
    controller->cleanupResources();
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(telemetry->propsOf(Name::sessionEnd).size(), 1u);
    EXPECT_EQ(telemetry->flushSyncCount(), 1);
    EXPECT_EQ(recorder->cleanupCount, 1);
}

// Regression: with no API key, losing the sound server showed nothing: the key banner won, and
// the engine's last line, failing for the missing key, put the key hint back over the loss.
TEST_F(SessionLifecycleTest, aLostSoundServerStaysReadableWithoutAnAPIKey) {
    // A missing key does not keep a session from starting: recognition runs and the key hint is
    // shown as the status text.
    controller->setTranslationConfig(
        TranslationConfig{"https://api.deepseek.com/v1/chat/completions", "", "deepseek-chat",
                          TranslationConfig::WireFormat::openAICompatible});
    FakeTap& tap = startRunning();
    EXPECT_EQ(controller->statusMessage(), SessionController::kAPIKeyHintText);
    tap.status.onLost(6);
    main->runUntilIdle();
    const std::string lost =
        "The sound server stopped (PulseAudio status 6). Click Start to reconnect.";
    EXPECT_EQ(controller->statusMessage(), lost);
    EXPECT_FALSE(controller->isRunning());

    // A final line that arrives after the stop is still taken and sent for translation. Its
    // failure over the missing key may set the hint flag, but it must not replace the text about
    // the loss.
    engine(0).onTranscript("the last words", true);  // delivered after the stop
    main->runUntilIdle();
    translator->fail(translator->count() - 1,
                     Error{"OrvaneTranslation", 1, "Missing API key for translation provider."});
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), lost);
    EXPECT_TRUE(controller->needsAPIKeyHint());
    EXPECT_FALSE(controller->isRunning());

    startRunning();  // a new start shows the key hint again
    EXPECT_EQ(controller->statusMessage(), SessionController::kAPIKeyHintText);
}

// Regression: a status text outlived its cause until the next translated line cleared it.
TEST_F(SessionLifecycleTest, aStatusTextGoesWhenItsCauseGoes) {
    const std::string unavailable = "On-device speech recognizer unavailable for fr-FR.";
    {
        SCOPED_TRACE("meeting language, while running");
        startRunning();
        // The engine for fr-FR cannot start, so the run goes on without recognition and shows why.
        // Changing to a language whose engine starts takes the text away while the run continues.
        engines->platformStartFailure = fakeError(unavailable);
        controller->setSourceLocaleID("fr-FR");
        EXPECT_EQ(controller->statusMessage(), unavailable);
        engines->platformStartFailure.reset();
        controller->setSourceLocaleID("en-US");
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
        EXPECT_TRUE(controller->isRunning());
        controller->stopSession();
    }
    {
        SCOPED_TRACE("meeting language, after a failed start");
        engines->platformStartFailure = fakeError(unavailable);
        controller->setSourceLocaleID("fr-FR");
        controller->startSession();
        main->runUntilIdle();
        permissions->answerSpeech(SpeechAuthorization::authorized);
        main->runUntilIdle();
        EXPECT_EQ(controller->statusMessage(), unavailable);
        engines->platformStartFailure.reset();
        // No run is on and none is started here: choosing another language is enough to clear the
        // text, as it spoke of the old one.
        controller->setSourceLocaleID("en-US");
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
    }
    {
        SCOPED_TRACE("mic engine error, then My Mic off");
        startRunning();
        controller->setMyMicEnabled(true);
        permissions->answerMic(true);
        main->runUntilIdle();
        // back() is the microphone's engine, the newest one made. Its error belongs to My Mic, so
        // switching My Mic off clears it without a drain.
        engines->made.back()->onError("Mic recognizer stopped.");
        main->runUntilIdle();
        EXPECT_EQ(controller->statusMessage(), "Mic recognizer stopped.");
        controller->setMyMicEnabled(false);
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
    }
    {
        SCOPED_TRACE("mic start error: stays while My Mic is off, goes when it starts");
        // The run of the block before is still on, so switching My Mic on asks for the microphone
        // right away. Here the controller does the switching off after the failure, and the text
        // must outlive that, or the user would never see why. It goes once a later attempt
        // succeeds.
        micFailure = fakeError("No microphone.");
        controller->setMyMicEnabled(true);
        permissions->answerMic(true);
        main->runUntilIdle();
        EXPECT_FALSE(controller->myMicEnabled());
        EXPECT_EQ(controller->statusMessage(), "Mic capture error: No microphone.");
        micFailure.reset();
        controller->setMyMicEnabled(true);
        permissions->answerMic(true);
        main->runUntilIdle();
        EXPECT_TRUE(controller->myMicEnabled());
        EXPECT_EQ(controller->statusMessage(), std::nullopt);
    }
}

}  // namespace
}  // namespace orvane::testing
