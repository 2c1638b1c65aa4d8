/*
 * Drives a session controller through transcript updates and checks which translation requests go
 * out and what their replies do to live fields, stored segments, spoken lines and telemetry. The
 * fixture's translator records requests in the order they are sent, so a test answers one by its
 * index with succeed or fail, then runs the main queue until idle before it reads results. Time is
 * moved by hand with advanceSeconds, which makes throttling and latency buckets exact. A table
 * test near the middle checks the error classification alone, without a controller.
 */
#include <gtest/gtest.h>

#include "Orvane/session/TranslationErrorCodes.h"
#include "core/translation/TranslationError.h"
#include "platform/json/JsonParse.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

using Channel = TranscriptSegment::Channel;

// Shares its domain with httpError, so the code alone tells the two apart: this one must lead to
// the API key hint, an HTTP status to its own message text.
Error missingKey() {
    return Error{translationerror::kDomain, translationerror::kMissingAPIKey,
                 "Missing API key for translation provider."};
}
// The status doubles as the error code, so httpError(503) has code 503 and the text "Translation
// API HTTP 503", which a test below expects word for word in the status message.
Error httpError(long status) {
    return Error{translationerror::kDomain, status,
                 "Translation API HTTP " + std::to_string(status)};
}

// GoogleTest builds a new fixture for each TEST_F, so request indices start at 0 in each test
// unless the test itself loops over several cases.
class SessionLinesTest : public ControllerFixture {
  protected:
    void SetUp() override { makeConfiguredController(); }

    // Gives the (original, translated) pairs of one channel in transcript order, so a single
    // comparison covers content, order and missing or doubled lines. An empty second string means
    // the line was stored without a translation.
    std::vector<std::pair<std::string, std::string>> stored(Channel channel) const {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const auto& segment : controller->segments()) {
            // Checked before the channel filter, so a non-final segment on the other channel fails
            // the test too.
            EXPECT_TRUE(segment.isFinal());
            if (segment.channel() == channel) {
                lines.emplace_back(segment.original(), segment.translated());
            }
        }
        return lines;
    }
    // Leaves out the event for a saved configuration, so that a test can demand that no event at
    // all came from the lines themselves.
    std::vector<TelemetryQueuedEvent> events() const {
        std::vector<TelemetryQueuedEvent> relevant;
        for (auto& event : telemetry->tracked()) {
            if (event.name != TelemetryEventName::apiConfigSaved)
                relevant.push_back(event);
        }
        return relevant;
    }
};

// The gap is measured from the last update that was sent, not the last one seen. "one two" comes
// 0.3 s after "one" and is held back; "one two three" comes 0.25 s after that but 0.55 s after
// "one", so it goes out. Measured from "one two" it would be dropped and the count would be 1.
TEST_F(SessionLinesTest, throttlesPartialsFromTheLastAcceptedUpdateAndCancelsTheOlderRequest) {
    controller->handleMeetingTranscript("one", false);
    main->advanceSeconds(0.3);
    controller->handleMeetingTranscript("one two", false);
    EXPECT_EQ(controller->currentOriginal(), "one two");  // shown although not translated
    main->advanceSeconds(0.25);                           // exactly 0.55 s after "one"
    controller->handleMeetingTranscript("one two three", false);

    ASSERT_EQ(translator->count(), 2u);
    EXPECT_EQ(translator->at(0).text, "one");
    EXPECT_EQ(translator->at(1).text, "one two three");
    EXPECT_TRUE(translator->at(0).cancelled);
    EXPECT_EQ(translator->at(1).sourceLang, "English");
    EXPECT_EQ(translator->at(1).targetLang, "Simplified Chinese");

    // The newer reply lands first; the cancelled one arrives late and changes nothing.
    translator->succeed(1, "一二三");
    // Request 0 was already cancelled by request 1. If its failure were still handled, the status
    // would read "Translation API HTTP 500" and the error count would be 1.
    translator->fail(0, httpError(500));
    main->runUntilIdle();
    EXPECT_EQ(controller->currentTranslated(), "一二三");
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_EQ(controller->sessionErrorCount(), 0);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::translationError).empty());
}

// "hello" goes out only 0.1 s after "hel" because it is final, and it cancels the partial's
// request. That makes three requests in all: "hel", "hello" and "next one".
TEST_F(SessionLinesTest, aFinalIsNeverThrottledAndRestartsTheThrottle) {
    controller->handleMeetingTranscript("hel", false);
    main->advanceSeconds(0.1);
    controller->handleMeetingTranscript("hello", true);
    main->advanceSeconds(0.5);
    controller->handleMeetingTranscript("next", false);  // 0.5 s after the final: dropped
    // Brings the time since the final to exactly 0.55 s, which is enough. Counted from "hel", the
    // earlier "next" would already have passed at 0.6 s, so its absence shows that the final
    // restarted the interval.
    main->advanceSeconds(0.05);
    controller->handleMeetingTranscript("next one", false);

    ASSERT_EQ(translator->count(), 3u);
    EXPECT_TRUE(translator->at(0).cancelled);
    EXPECT_FALSE(translator->at(1).cancelled);  // a final's request always finishes
    EXPECT_EQ(translator->at(2).text, "next one");
}

// A cancelled request can still deliver a success. It must be ignored as a whole, including the
// first-translation event, which would otherwise be reported for text that was not shown.
TEST_F(SessionLinesTest, cancelledSuccessChangesNothingAtAll) {
    controller->handleMeetingTranscript("first", false);
    main->advanceSeconds(1);
    controller->handleMeetingTranscript("second", false);
    translator->succeed(0, "erste");  // the reply raced the cancellation
    main->runUntilIdle();
    EXPECT_EQ(controller->currentTranslated(), "");
    EXPECT_TRUE(controller->segments().empty());
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::firstTranslationShown).empty());
}

// A success clears an earlier error text from the status. The partial "good" is translated for the
// live view but leaves no segment and is not spoken; the final does both.
TEST_F(SessionLinesTest, successShowsTheTranslationStoresFinalsAndSpeaksThem) {
    controller->setEarbudVoiceEnabled(true);
    controller->setStatusMessage("Translation API HTTP 500: oops");
    controller->handleMeetingTranscript("good", false);
    translator->succeed(0, "好");
    main->runUntilIdle();
    main->advanceSeconds(1);
    controller->handleMeetingTranscript("good morning", true);
    translator->succeed(1, "早上好");
    main->runUntilIdle();

    EXPECT_EQ(controller->currentTranslated(), "早上好");
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_FALSE(controller->needsAPIKeyHint());
    EXPECT_EQ(stored(Channel::meeting),
              (std::vector<std::pair<std::string, std::string>>{{"good morning", "早上好"}}));
    // Only the final line is spoken, in the user's language.
    ASSERT_EQ(voice->spoken.size(), 1u);
    EXPECT_EQ(voice->spoken[0].text, "早上好");
    EXPECT_EQ(voice->spoken[0].languageCode, "zh-Hans");
}

TEST_F(SessionLinesTest, successLeavesTheAudioPermissionMessageInPlace) {
    // This flag is what protects the message. Without it, a successful translation clears the
    // status, as the test above shows.
    controller->setNeedsAudioPermissionHint(true);
    controller->setStatusMessage("Allow audio capture");
    controller->handleMeetingTranscript("hi", true);
    translator->succeed(0, "嗨");
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "Allow audio capture");
}

// A meeting final is kept even when its translation fails, with an empty translation, so the
// transcript does not lose what was said. The failure belongs to the newest line here, so it also
// raises the error count and sends one event.
TEST_F(SessionLinesTest, missingKeyShowsTheHintAndStoresTheMeetingLineUntranslated) {
    controller->handleMeetingTranscript("Hello", true);
    translator->fail(0, missingKey());
    main->runUntilIdle();

    EXPECT_TRUE(controller->needsAPIKeyHint());
    EXPECT_EQ(controller->statusMessage(), SessionController::kAPIKeyHintText);
    EXPECT_EQ(controller->sessionErrorCount(), 1);
    EXPECT_EQ(stored(Channel::meeting),
              (std::vector<std::pair<std::string, std::string>>{{"Hello", ""}}));
    const auto errors = telemetry->propsOf(TelemetryEventName::translationError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].at("provider_preset"), TelemetryValue::string("deepseek"));
    EXPECT_EQ(errors[0].at("code"), TelemetryValue::string("missing_key"));
    EXPECT_TRUE(voice->spoken.empty());
}

TEST_F(SessionLinesTest, otherFailuresShowTheirTextAndKeepThePreviousTranslation) {
    // Seeds a visible translation, so that the check below can tell "left alone" from "was empty
    // anyway".
    controller->setCurrentTranslated("earlier");
    controller->handleMeetingTranscript("x", false);
    translator->fail(0, httpError(503));
    main->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), "Translation API HTTP 503");
    EXPECT_EQ(controller->currentTranslated(), "earlier");
    EXPECT_TRUE(controller->segments().empty());
}

// The languages are swapped compared with a meeting line. A failed mic final is not stored,
// whereas a failed meeting final is stored with an empty translation.
TEST_F(SessionLinesTest, micLinesTranslateTowardTheMeetingAndAreStoredOnlyOnSuccess) {
    controller->handleMicTranscript("我同意", true);
    ASSERT_EQ(translator->count(), 1u);
    EXPECT_EQ(translator->at(0).sourceLang, "Simplified Chinese");
    EXPECT_EQ(translator->at(0).targetLang, "English");
    EXPECT_FALSE(controller->audioActive());
    translator->succeed(0, "I agree");
    main->runUntilIdle();
    EXPECT_EQ(controller->myMicPrompt(), "I agree");

    main->advanceSeconds(1);
    controller->handleMicTranscript("还有", true);
    // Index 1 is the second mic line. Its failure still shows the key hint, but leaves the
    // previous prompt in place and does not count as a session error.
    translator->fail(1, missingKey());
    main->runUntilIdle();

    EXPECT_EQ(stored(Channel::myMic),
              (std::vector<std::pair<std::string, std::string>>{{"我同意", "I agree"}}));
    EXPECT_EQ(controller->myMicPrompt(), "I agree");
    EXPECT_TRUE(controller->needsAPIKeyHint());
    EXPECT_EQ(controller->statusMessage(), SessionController::kAPIKeyHintText);
    EXPECT_EQ(controller->sessionErrorCount(), 0);
    EXPECT_TRUE(events().empty());  // the mic channel sends no events
    EXPECT_TRUE(voice->spoken.empty());
}

// Regression: a final line whose request was overtaken by a newer update used to be cancelled
// and never reached the transcript.
TEST_F(SessionLinesTest, supersededFinalsAreKeptInOrderWithoutTouchingTheLiveFields) {
    controller->setEarbudVoiceEnabled(true);
    controller->handleMeetingTranscript("first line", true);  // request 0, slow
    // 0.6 s is beyond the 0.55 s throttle, so the partial that follows is really sent and gets an
    // index of its own.
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("second", false);  // request 1 supersedes 0
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("second line", true);  // request 2
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("third line", true);  // request 3
    EXPECT_FALSE(translator->at(0).cancelled);
    EXPECT_TRUE(translator->at(1).cancelled);

    // The replies arrive out of order, 3 then 2 then 0. Results of finals have to be held until
    // the earlier finals are settled, otherwise the third line would be stored ahead of the first.
    translator->succeed(3, "第三行");
    translator->fail(2, httpError(500));
    main->runUntilIdle();
    EXPECT_TRUE(controller->segments().empty());  // waits for the first line
    translator->succeed(0, "第一行");
    main->runUntilIdle();

    EXPECT_EQ(stored(Channel::meeting),
              (std::vector<std::pair<std::string, std::string>>{
                  {"first line", "第一行"}, {"second line", ""}, {"third line", "第三行"}}));
    // The live fields and events follow the newest update only.
    EXPECT_EQ(controller->currentOriginal(), "third line");
    EXPECT_EQ(controller->currentTranslated(), "第三行");
    // Request 2 failed after request 3 had overtaken it, so its error shows only as the empty
    // translation of "second line": no status text, no count, no event.
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_EQ(controller->sessionErrorCount(), 0);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::translationError).empty());
    std::vector<std::string> spoken;
    for (const auto& line : voice->spoken)
        spoken.push_back(line.text);
    // Speech follows transcript order, although the third line's reply came first. The second line
    // has no translation and is skipped.
    EXPECT_EQ(spoken, (std::vector<std::string>{"第一行", "第三行"}));
}

// The stop also keeps the live line; it goes in behind the final still being translated, so the
// transcript keeps the order in which the lines were heard.
TEST_F(SessionLinesTest, stoppingCancelsTheCurrentRequestsButNotOvertakenFinals) {
    controller->handleMeetingTranscript("kept", true);
    main->advanceSeconds(1);
    controller->handleMeetingTranscript("dropped", false);
    controller->handleMicTranscript("mic", false);
    // Three requests are open at this point: 0 for the final, 1 for the meeting partial and 2 for
    // the mic partial. The stop cancels the two partials and lets the final finish.
    controller->stopSession();
    EXPECT_TRUE(translator->at(1).cancelled);
    EXPECT_TRUE(translator->at(2).cancelled);
    translator->succeed(0, "留");
    // A late success for the cancelled partial; its line must stay stored with an empty
    // translation.
    translator->succeed(1, "丢");
    main->runUntilIdle();
    EXPECT_EQ(stored(Channel::meeting),
              (std::vector<std::pair<std::string, std::string>>{{"kept", "留"}, {"dropped", ""}}));
    // The reply to "kept" arrives after the stop and fills its segment, but it was overtaken by
    // "dropped" and so must not appear as the live translation.
    EXPECT_EQ(controller->currentTranslated(), "");
}

// A bucket's lower bound belongs to that bucket: 500 ms gives 500_1500ms, 1499 ms still does, 1500
// ms gives 1500_3000ms and 3000 ms gives gt_3000ms. Translation latency runs from the request, not
// from the run start: "b" is answered 1.5 s after it was sent but 4.5 s into the run.
TEST_F(SessionLinesTest, firstEventsOfARunCarryTheirLatencyBuckets) {
    // No run start known: the first subtitle counts as 500 ms.
    controller->handleMeetingTranscript("a", false);
    main->advanceSeconds(1.499);
    translator->succeed(0, "甲");
    main->runUntilIdle();

    // A new run lets both first events be sent again. Within the run they are sent once, so "c"
    // adds no third entry to either list.
    SessionControllerTestAccess::beginRun(*controller);
    main->advanceSeconds(3);
    controller->handleMeetingTranscript("b", false);
    main->advanceSeconds(1.5);
    translator->succeed(1, "乙");
    main->runUntilIdle();
    controller->handleMeetingTranscript("c", true);
    translator->succeed(2, "丙");
    main->runUntilIdle();

    const auto subtitles = telemetry->propsOf(TelemetryEventName::firstSubtitleShown);
    ASSERT_EQ(subtitles.size(), 2u);
    EXPECT_EQ(subtitles[0].at("ttfs_bucket"), TelemetryValue::string("500_1500ms"));
    EXPECT_EQ(subtitles[0].at("asr_engine"), TelemetryValue::string("apple_on_device"));
    EXPECT_EQ(subtitles[1].at("ttfs_bucket"), TelemetryValue::string("gt_3000ms"));
    const auto translations = telemetry->propsOf(TelemetryEventName::firstTranslationShown);
    ASSERT_EQ(translations.size(), 2u);
    EXPECT_EQ(translations[0].at("ttft_bucket"), TelemetryValue::string("500_1500ms"));
    EXPECT_EQ(translations[1].at("ttft_bucket"), TelemetryValue::string("1500_3000ms"));
    EXPECT_EQ(translations[1].at("provider_preset"), TelemetryValue::string("deepseek"));
}

TEST_F(SessionLinesTest, aReleasedControllerIgnoresLateReplies) {
    controller->handleMeetingTranscript("bye", true);
    std::weak_ptr<SessionController> weak = controller;
    controller.reset();
    // The request is still open here, so this shows that neither it nor queued work holds the
    // controller alive. The reply that follows then has no owner and must pass without effect.
    EXPECT_TRUE(weak.expired());
    translator->succeed(0, "再见");
    EXPECT_NO_THROW(main->runUntilIdle());
}

// The trial sentence goes through the same translator but reports through its callback. Its text
// does not reach the live translation; a success clears the status, a failure leaves it alone.
TEST_F(SessionLinesTest, testTranslationReportsItsOutcomeAndLatency) {
    controller->setStatusMessage("Old problem");
    std::optional<Result<SessionController::TranslationTestSuccess>> outcome;
    controller->testTranslation([&](auto result) { outcome = std::move(result); });
    ASSERT_EQ(translator->count(), 1u);
    EXPECT_EQ(translator->at(0).text, SessionController::kTestSentence);
    // 799 ms is the last whole millisecond before 800, so it checks the upper edge of the
    // 300_800ms bucket as well as the exact figure in the outcome.
    main->advanceSeconds(0.799);
    translator->succeed(0, "周五之前");
    main->runUntilIdle();
    ASSERT_TRUE(outcome && outcome->ok());
    EXPECT_EQ(outcome->value().text, "周五之前");
    EXPECT_EQ(outcome->value().milliseconds, 799);
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_EQ(controller->currentTranslated(), "");

    controller->setStatusMessage("Keep me");
    // Without the reset, the success from the first call would still be there, and a second
    // callback that did not run could go unnoticed.
    outcome.reset();
    controller->testTranslation([&](auto result) { outcome = std::move(result); });
    main->advanceSeconds(2.5);
    translator->fail(1, httpError(401));
    main->runUntilIdle();
    ASSERT_TRUE(outcome && !outcome->ok());
    EXPECT_EQ(outcome->error().code, 401);
    EXPECT_EQ(controller->statusMessage(), "Keep me");

    const auto results = telemetry->propsOf(TelemetryEventName::apiTestResult);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].at("result"), TelemetryValue::string("ok"));
    EXPECT_EQ(results[0].at("latency_bucket"), TelemetryValue::string("300_800ms"));
    // The test result uses the coarser code: a 401 is http_4xx here, while the table below expects
    // http_401 for the translation event.
    EXPECT_EQ(results[1].at("result"), TelemetryValue::string("http_4xx"));
    EXPECT_EQ(results[1].at("latency_bucket"), TelemetryValue::string("gt_2000ms"));
}

// The same error gets two codes. The event code singles out 401, 429 and timeouts and falls back
// to parse_err; the test code knows only the missing key and the 4xx and 5xx groups and falls back
// to network_err. Statuses outside those groups, such as 302, 0 or 600, take the fallback in both.
TEST(TranslationErrorCodesTest, classifiesFailuresForEventsAndTests) {
    struct Case {
        Error error;
        std::string eventCode, testCode;
    };
    const std::vector<Case> cases = {
        {missingKey(), "missing_key", "missing_key"},
        {Error{translationerror::kDomain, translationerror::kEmptyResponse, ""}, "parse_err",
         "network_err"},
        {Error{translationerror::kDomain, translationerror::kMissingEndpoint, ""}, "parse_err",
         "network_err"},
        {httpError(401), "http_401", "http_4xx"},
        {httpError(403), "http_4xx", "http_4xx"},
        {httpError(429), "http_429", "http_4xx"},
        {httpError(503), "http_5xx", "http_5xx"},
        {httpError(302), "parse_err", "network_err"},
        {httpError(0), "parse_err", "network_err"},
        {httpError(600), "parse_err", "network_err"},
        {urlerror::make(urlerror::kTimedOut, "timed out"), "timeout", "network_err"},
        {urlerror::make(urlerror::kCannotConnectToHost, "refused"), "parse_err", "network_err"},
        {urlerror::make(urlerror::kCancelled, "cancelled"), "parse_err", "network_err"},
        {Error{"OrvaneJSON", 4, "bad json"}, "parse_err", "network_err"},
        // What the client gives for a reply that is not JSON, not HTTP, or too large.
        {jsonerror::invalid("The translation service sent a reply that is not JSON."), "parse_err",
         "network_err"},
        {urlerror::make(urlerror::kBadServerResponse, "not HTTP"), "parse_err", "network_err"},
        {urlerror::make(urlerror::kDataLengthExceedsMaximum, "too large"), "parse_err",
         "network_err"},
        // A code of another domain that happens to look like an HTTP status is no HTTP error.
        {Error{"OrvaneJSON", 401, ""}, "parse_err", "network_err"},
    };
    for (const Case& c : cases) {
        // The domain and code are printed on failure, since the loop otherwise gives no hint which
        // row did not match.
        EXPECT_EQ(classifyTranslationError(c.error), c.eventCode) << c.error.domain << c.error.code;
        EXPECT_EQ(translationTestErrorCode(c.error), c.testCode) << c.error.domain << c.error.code;
    }
}

// Regression: a Stop while the last final was being translated stored it with the previous
// line's translation and cancelled its own request, so the transcript and every export paired
// the line with the wrong translation.
TEST_F(SessionLinesTest, aStopKeepsEachLineWithItsOwnTranslation) {
    struct Case {
        const char* name;
        bool lastIsFinal;
        bool throttled;  // the last partial was shown but never sent
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // A partial's request is cancelled by the stop, so its line is stored without translation.
    const Case cases[] = {
        {"final in flight", true, false, {{"first", "一"}, {"second", "二"}}},
        {"partial in flight", false, false, {{"first", "一"}, {"second", ""}}},
        {"partial never sent", false, true, {{"first", "一"}, {"second", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three cases share one controller, so lines left from the previous case would
        // otherwise show up in the next comparison.
        controller->clearTranscript();
        // The translator's list keeps growing across cases, so indices are taken relative to its
        // size at the start: base is "first" and base + 1 is "second".
        const std::size_t base = translator->count();
        controller->handleMeetingTranscript("first", true);
        translator->succeed(base, "一");
        main->runUntilIdle();
        // With 0.1 s the partial falls inside the 0.55 s throttle and is shown but not sent; with
        // 0.6 s it goes out.
        main->advanceSeconds(c.throttled ? 0.1 : 0.6);
        controller->handleMeetingTranscript("second", c.lastIsFinal);
        EXPECT_EQ(controller->currentTranslated(), "一");  // still the first line's

        controller->stopSession();
        // In the throttled case no request exists at base + 1, so it must be neither inspected nor
        // answered.
        if (!c.throttled) {
            ASSERT_EQ(translator->count(), base + 2);
            EXPECT_EQ(translator->at(base + 1).cancelled, !c.lastIsFinal);
            // Sent for the cancelled partial as well, where "二" must be discarded; only the final
            // may pick it up after the stop.
            translator->succeed(base + 1, "二");
            main->runUntilIdle();
        }
        EXPECT_EQ(stored(Channel::meeting), c.expected);
        EXPECT_EQ(controller->currentTranslated(), "一");  // a stopped run's live fields stay
        controller->stopSession();                         // nothing stored twice
        EXPECT_EQ(stored(Channel::meeting), c.expected);
    }
}

// The stop leaves the final's request running, so its line waits for the outcome. A failure then
// settles it with an empty translation instead of losing the line or borrowing "一" from the one
// before.
TEST_F(SessionLinesTest, aFinalWhoseTranslationFailsAfterTheStopIsStoredWithoutOne) {
    controller->handleMeetingTranscript("first", true);
    translator->succeed(0, "一");
    main->runUntilIdle();
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("second", true);
    controller->stopSession();
    translator->fail(1, httpError(500));
    main->runUntilIdle();
    EXPECT_EQ(stored(Channel::meeting),
              (std::vector<std::pair<std::string, std::string>>{{"first", "一"}, {"second", ""}}));
    EXPECT_EQ(controller->sessionErrorCount(), 0);  // the outcome belongs to no live line
}

// The list ends with the live line, even while that line is only a partial. The live translation
// field keeps the previous text until a new reply lands, so the live segment needs its own
// pairing: "second" must come with an empty translation until request 1 succeeds.
TEST_F(SessionLinesTest, theExportsLiveLineNeverCarriesAnotherLinesTranslation) {
    controller->handleMeetingTranscript("first", false);
    translator->succeed(0, "一");
    main->runUntilIdle();
    EXPECT_EQ(controller->allSegmentsIncludingLive().back().translated(), "一");
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("second", false);
    EXPECT_EQ(controller->allSegmentsIncludingLive().back().original(), "second");
    EXPECT_EQ(controller->allSegmentsIncludingLive().back().translated(), "");
    translator->succeed(1, "二");
    main->runUntilIdle();
    EXPECT_EQ(controller->allSegmentsIncludingLive().back().translated(), "二");
}

// Clearing is stricter than stopping: it cancels finals on both channels too. Their late successes
// must bring back neither a segment nor a live translation or mic prompt.
TEST_F(SessionLinesTest, clearingTheTranscriptLetsNoEarlierLineComeBack) {
    controller->handleMeetingTranscript("before the clear", true);
    controller->handleMicTranscript("我之前说的", true);
    controller->clearTranscript();
    EXPECT_TRUE(translator->at(0).cancelled);
    EXPECT_TRUE(translator->at(1).cancelled);
    translator->succeed(0, "清除之前");
    translator->succeed(1, "what I said before");
    main->runUntilIdle();
    EXPECT_TRUE(controller->segments().empty());
    EXPECT_EQ(controller->currentTranslated(), "");
    EXPECT_EQ(controller->myMicPrompt(), "");
}

// Unlike a mic partial, whose request the stop cancels, a mic final is allowed to finish and is
// stored once its translation arrives, although the session has already stopped.
TEST_F(SessionLinesTest, aStopKeepsAMicFinalThatIsStillBeingTranslated) {
    controller->handleMicTranscript("我同意", true);
    controller->stopSession();
    EXPECT_FALSE(translator->at(0).cancelled);
    translator->succeed(0, "I agree");
    main->runUntilIdle();
    EXPECT_EQ(stored(Channel::myMic),
              (std::vector<std::pair<std::string, std::string>>{{"我同意", "I agree"}}));
}

}  // namespace
}  // namespace orvane::testing
