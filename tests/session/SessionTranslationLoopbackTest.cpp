// The controller driving the real translation client against a loopback HTTP server.

#include <gtest/gtest.h>

#include "Orvane/session/adapters/ClientTranslator.h"
#include "core/translation/TranslationClient.h"
#include "platform/http/HttpSession.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TestHttpServer.h"

namespace orvane::testing {
namespace {

// Splices the content into the JSON unescaped, so it must hold no quote, backslash or control
// character. Without a delay argument the delay is zero.
ScriptedReply chatReply(const std::string& content, std::chrono::milliseconds delay = {}) {
    return ScriptedReply{.status = 200,
                         .body = R"({"choices":[{"message":{"content":")" + content + R"("}}]})",
                         .delay = delay};
}

// Swaps the fake translator for the real client, while the other services stay the base fixture's
// fakes.
class SessionTranslationLoopbackTest : public ControllerFixture {
  protected:
    void SetUp() override {
        client = std::make_shared<TranslationClient>(http::HttpSession::shared());
        realTranslator = std::make_shared<ClientTranslator>(client);
        controller = SessionController::create(fakeServices(realTranslator));
        controller->setTranslationConfig(
            TranslationConfig{server.url("/v1/chat/completions"), "", "qwen3:4b",
                              TranslationConfig::WireFormat::openAICompatible});
    }

    // The HTTP exchange runs in real time, but its results reach the controller through the main
    // queue, so the test has to run that queue while it waits. A reply that never comes ends the
    // wait with false after ten seconds.
    bool waitFor(const std::function<bool()>& done) {
        return main->runUntil(done, std::chrono::seconds(10));
    }

    // Declared before the client, so the server is destroyed after this fixture's own references
    // to the client and translator are gone.
    TestHttpServer server;
    std::shared_ptr<TranslationClient> client;
    std::shared_ptr<ClientTranslator> realTranslator;
};

TEST_F(SessionTranslationLoopbackTest, storesAnOvertakenFinalAndShowsTheNewestTranslation) {
    controller->setEarbudVoiceEnabled(true);
    server.enqueueReply(chatReply("早上好", std::chrono::milliseconds(400)));
    server.enqueueReply(chatReply("和"));
    controller->handleMeetingTranscript("Good morning", true);
    // Replies go out in queue order. The final's request must arrive first, or the slow "早上好"
    // could be handed to the partial.
    ASSERT_TRUE(server.waitForRequests(1));
    // Puts 0.6 seconds of virtual time between the two lines, while the first reply is still held
    // back by the server's own delay.
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("and", false);

    // Only the final becomes a segment; the partial "and" shows up as the current translation
    // alone. Waiting for the segment therefore waits for the slower reply.
    ASSERT_TRUE(waitFor([&] { return controller->segments().size() == 1; }));
    EXPECT_EQ(controller->segments()[0].original(), "Good morning");
    EXPECT_EQ(controller->segments()[0].translated(), "早上好");
    EXPECT_EQ(controller->currentTranslated(), "和");
    // Both lines were translated, but only the final is spoken, in the target language.
    ASSERT_EQ(voice->spoken.size(), 1u);
    EXPECT_EQ(voice->spoken[0].languageCode, "zh-Hans");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("from English to natural, concise Simplified Chinese"),
              std::string::npos);
}

TEST_F(SessionTranslationLoopbackTest, micLinesAskForTheMeetingLanguage) {
    server.enqueueReply(chatReply("I agree"));
    controller->handleMicTranscript("我同意", true);
    // The prompt is the last thing waited for, so the segment checked below must be stored by the
    // time the prompt shows.
    ASSERT_TRUE(waitFor([&] { return controller->myMicPrompt() == "I agree"; }));
    EXPECT_NE(server.requests()[0].body.find("from Simplified Chinese to natural, concise English"),
              std::string::npos);
    ASSERT_EQ(controller->segments().size(), 1u);
    EXPECT_EQ(controller->segments()[0].channel(), TranscriptSegment::Channel::myMic);
}

TEST_F(SessionTranslationLoopbackTest, serverRefusalBecomesTheStatusAndAnEvent) {
    server.enqueueReply(ScriptedReply{.status = 401, .body = "bad key"});
    controller->handleMeetingTranscript("Hello", true);
    // A refused final is still stored, with its original text and an empty translation, so the
    // segment count can serve as the signal that the failure was handled.
    ASSERT_TRUE(waitFor([&] { return controller->segments().size() == 1; }));
    EXPECT_EQ(controller->statusMessage(), "Translation API HTTP 401: bad key");
    EXPECT_EQ(controller->segments()[0].translated(), "");
    const auto errors = telemetry->propsOf(TelemetryEventName::translationError);
    ASSERT_EQ(errors.size(), 1u);
    // The event carries only the status number; the server's "bad key" goes to the status message
    // and not into the code.
    EXPECT_EQ(errors[0].at("code"), TelemetryValue::string("http_401"));
    EXPECT_EQ(errors[0].at("provider_preset"), TelemetryValue::string("ollama"));
}

TEST_F(SessionTranslationLoopbackTest, cancelledPartialLeavesNoTrace) {
    // The stalled reply keeps the first request open until the second partial overtakes it, so
    // what is cancelled is a request in flight.
    server.enqueueReply(ScriptedReply{.status = 200, .body = "{}", .stall = true});
    server.enqueueReply(chatReply("二"));
    controller->handleMeetingTranscript("one", false);
    ASSERT_TRUE(server.waitForRequests(1));
    main->advanceSeconds(0.6);
    controller->handleMeetingTranscript("two", false);
    ASSERT_TRUE(server.waitForClientClose(0));
    ASSERT_TRUE(waitFor([&] { return controller->currentTranslated() == "二"; }));
    server.releaseStalled();
    // The condition is never true, so the queue runs for the whole 200 ms. That gives the released
    // reply, a body without choices, time to surface as an error if the cancelled request were
    // still heard.
    main->runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(controller->statusMessage(), std::nullopt);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::translationError).empty());
}

}  // namespace
}  // namespace orvane::testing
