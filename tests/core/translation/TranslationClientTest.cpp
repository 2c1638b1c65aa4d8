/*
 * Tests TranslationClient against a scripted loopback server, covering both wire formats, the
 * checks made before sending, and the reading of replies and errors. A typical test queues a
 * reply, calls translate(), then inspects the result and the requests the server recorded. Behind
 * that, start() passes a completion that fills result_, and wait() runs the manual main queue
 * until it has been filled. The completion itself checks that it runs on the main queue and only
 * once per call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "core/translation/TranslationClient.h"
#include "core/translation/TranslationError.h"
#include "core/translation/TranslationWire.h"
#include "platform/json/JsonParse.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/TestHttpServer.h"

using namespace orvane;
using namespace std::chrono_literals;
using orvane::testing::ManualMainQueue;
using orvane::testing::ScriptedReply;
using orvane::testing::TestHttpServer;
using WireFormat = TranslationConfig::WireFormat;
using Json = nlohmann::json;

namespace {

constexpr const char* kOpenAIPath = "/v1/chat/completions";
constexpr const char* kAnthropicPath = "/v1/messages";

// Builds the smallest reply of this shape, with the text at choices[0].message.content. The brace
// depth matters: nlohmann reads a list of pairs that each start with a string as an object, and
// any other list as an array.
std::string openAIReply(const std::string& content) {
    return Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
}

// Here the text sits at content[0].text, with no message object in between.
std::string anthropicReply(const std::string& content) {
    return Json{{"content", {{{"type", "text"}, {"text", content}}}}}.dump();
}

// Holds one server, one client and one slot for a result. As start() clears that slot, a test can
// follow just one translation at a time.
class TranslationClientTest : public ::testing::Test {
  protected:
    void SetUp() override { main_ = ManualMainQueue::install(); }
    void TearDown() override { main_->uninstall(); }

    // Picks the path from the format, so the two agree unless a test builds its own config.
    TranslationConfig config(WireFormat format, std::string key = "K") const {
        const char* path = format == WireFormat::openAICompatible ? kOpenAIPath : kAnthropicPath;
        return TranslationConfig{server_.url(path), std::move(key), "test-model", format};
    }

    // Begins a translation and returns its task, for tests that cancel it; wait() then collects
    // the outcome. The completion captures this fixture, so it must not run after the fixture is
    // gone.
    std::shared_ptr<TranslationTask> start(std::string text, TranslationConfig config) {
        result_.reset();
        auto task = client_.translate(std::move(text), "English", "Simplified Chinese",
                                      std::move(config), main_, [this](Result<std::string> r) {
                                          EXPECT_TRUE(main_->isCurrent());
                                          EXPECT_FALSE(result_.has_value());  // exactly once
                                          result_.emplace(std::move(r));
                                      });
        EXPECT_FALSE(result_.has_value());  // never inside translate()
        return task;
    }

    // If the queue gives up before a completion arrives, the caller gets an error in the domain
    // "test". A lost completion then fails the caller's checks, where reading the empty optional
    // would be undefined.
    Result<std::string> wait() {
        if (!main_->runUntil([&] { return result_.has_value(); })) {
            return Error{"test", 0, "no completion"};
        }
        main_->runUntilIdle();  // a second completion would show up here
        return *result_;
    }

    // The task is dropped at once, so the request has to carry on without the caller holding it.
    Result<std::string> translate(std::string text, TranslationConfig config) {
        start(std::move(text), std::move(config));
        return wait();
    }

    // Uses at(), which throws when no such request was recorded, instead of reading past the end.
    Json sentBody(std::size_t index = 0) const {
        return parseJson(server_.requests().at(index).body).value();
    }

    std::shared_ptr<ManualMainQueue> main_;
    TestHttpServer server_;
    // Declared after the server and so destroyed before it, which means the server is still there
    // while the client shuts down.
    TranslationClient client_{http::HttpSession::create()};
    // Empty means that no completion has run yet, which differs from a Result that holds an error.
    std::optional<Result<std::string>> result_;
};

}  // namespace

TEST_F(TranslationClientTest, sendsTheOpenAICompatibleFormAndTrimsTheReply) {
    server_.enqueueReply({.body = openAIReply("  你好\n")});
    // Both directions carry stray white space: the request must hold "Hello" and the result "你好",
    // so the client trims the source text as well as the reply.
    Result<std::string> result = translate("  Hello \n", config(WireFormat::openAICompatible));
    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(result.value(), "你好");

    ASSERT_EQ(server_.requestCount(), 1u);
    const auto request = server_.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, kOpenAIPath);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer K");
    // Each format has its own header for the key and must leave out the other one.
    EXPECT_EQ(request.header("x-api-key"), std::nullopt);
    // The entire body is compared, so an additional field fails the test just as a missing one
    // does. The prompt is spelled out here to pin its wording.
    const Json expected = {
        {"model", "test-model"},
        {"temperature", 0.1},
        {"max_tokens", 256},
        {"messages",
         {{{"role", "system"},
           {"content",
            "You are a simultaneous meeting interpreter. Translate the incoming spoken transcript "
            "from English to natural, concise Simplified Chinese. Fix obvious ASR homophone typos "
            "silently. Output ONLY the translation text with no explanation or quotes."}},
          {{"role", "user"}, {"content", "Hello"}}}}};
    const Json body = sentBody();
    EXPECT_EQ(body, expected);
    // The comparison above cannot show this, because nlohmann treats an integer and a float of the
    // same value as equal.
    EXPECT_TRUE(body["max_tokens"].is_number_integer());    // 256, not 256.0
    // A line break inside a JSON string is escaped, so a raw one could come only from indented
    // output.
    EXPECT_EQ(request.body.find('\n'), std::string::npos);  // compact
}

TEST_F(TranslationClientTest, sendsTheAnthropicMessagesForm) {
    server_.enqueueReply({.body = R"({"content":[{"type":"text","text":" 你好 "}]})"});
    Result<std::string> result = translate("Hello", config(WireFormat::anthropicMessages));
    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(result.value(), "你好");

    const auto request = server_.requests().at(0);
    EXPECT_EQ(request.target, kAnthropicPath);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("x-api-key"), "K");
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    // In this format the system prompt is a field of its own and not the first message, and no
    // temperature is sent. The prompt comes from the function, since the test for the other format
    // already pins its wording.
    const Json expected = {{"model", "test-model"},
                           {"max_tokens", 256},
                           {"system", translationSystemPrompt("English", "Simplified Chinese")},
                           {"messages", {{{"role", "user"}, {"content", "Hello"}}}}};
    EXPECT_EQ(sentBody(), expected);
}

TEST_F(TranslationClientTest, needsAKeyUnlessTheHostIsLiterallyLoopback) {
    // When sent is true, one request must reach the server; otherwise the call must fail with
    // missingAPIKey before anything goes out.
    struct Case {
        std::string host;
        std::string key;
        WireFormat format;
        bool sent;
    };
    // The host is compared as text. 127.1 and [::1] also mean loopback, yet they need a key, and
    // so does LOCALHOST in capitals. A key of spaces counts as no key: it passes for localhost but
    // fails for 127.0.0.2.
    const Case cases[] = {
        {"127.0.0.1", "", WireFormat::openAICompatible, true},
        {"localhost", "", WireFormat::anthropicMessages, true},
        {"localhost", "   ", WireFormat::openAICompatible, true},
        {"LOCALHOST", "", WireFormat::openAICompatible, false},
        {"127.1", "", WireFormat::openAICompatible, false},
        {"[::1]", "", WireFormat::anthropicMessages, false},
        {"127.0.0.2", "   ", WireFormat::openAICompatible, false},
    };
    // This reply has the OpenAI-compatible shape even for the Anthropic case, so the loop checks
    // what was sent and does not look at the result of the cases that go out.
    server_.setDefaultReply({.body = openAIReply("ok")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " key \"" + c.key + "\"");
        // Requests pile up on the server over the loop, so each case counts from here.
        const std::size_t before = server_.requestCount();
        TranslationConfig settings{
            "http://" + c.host + ":" + std::to_string(server_.port()) + kOpenAIPath, c.key, "m",
            c.format};
        Result<std::string> result = translate("Hello", settings);
        if (!c.sent) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), translationerror::missingAPIKey());
            EXPECT_EQ(result.error().description,
                      "Configure an API key (or local Ollama) in Orvane Settings.");
            EXPECT_EQ(server_.requestCount(), before);
            continue;
        }
        ASSERT_EQ(server_.requestCount(), before + 1);
        const auto request = server_.requests().back();
        if (c.format == WireFormat::anthropicMessages) {
            EXPECT_EQ(request.header("x-api-key"), "");  // sent, empty
        } else {
            // A blank key is no key: no header.
            EXPECT_EQ(request.header("Authorization"), std::nullopt);
        }
    }
}

TEST_F(TranslationClientTest, answersBlankTextAndBadEndpointsWithoutARequest) {
    // Everything is empty and the call still succeeds, so blank text has to be answered before the
    // key and the endpoint are checked. The text ends in U+3000, the ideographic space, which a
    // trim limited to ASCII would leave behind.
    const TranslationConfig empty{"", "", "", WireFormat::openAICompatible};
    Result<std::string> blank = translate(" \n\t\u3000", empty);
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(blank.value(), "");

    for (const char* endpoint : {"", "not a url", "localhost:11434/v1/chat/completions"}) {
        SCOPED_TRACE(endpoint);
        Result<std::string> result =
            translate("Hello", {endpoint, "K", "m", WireFormat::openAICompatible});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), translationerror::missingEndpoint());
        EXPECT_EQ(result.error().description, "Invalid translation endpoint URL.");
    }
    // Counts over both halves of the test: neither the blank text nor a bad endpoint may reach the
    // network.
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(TranslationClientTest, sendsToTheEndpointTrimmedOfWhiteSpace) {
    // Regression: a stray space around the endpoint passed the settings check, so no hint
    // showed, yet every line failed with "Invalid translation endpoint URL.".
    server_.setDefaultReply({.body = openAIReply("ok")});
    const std::string url = server_.url(kOpenAIPath);
    // The last variant starts with a no-break space and ends with an ideographic space, so
    // trimming has to know Unicode white space and not just blanks, tabs and line breaks.
    for (const std::string& endpoint :
         {" " + url, url + " ", "\t" + url + "\n", "\u00a0" + url + "\u3000"}) {
        // PrintToString quotes the text and escapes control characters, so a failure shows where
        // the white space was.
        SCOPED_TRACE(::testing::PrintToString(endpoint));
        const std::size_t before = server_.requestCount();
        Result<std::string> result =
            translate("Hello", {endpoint, "K", "m", WireFormat::openAICompatible});
        ASSERT_TRUE(result.ok()) << result.error().description;
        ASSERT_EQ(server_.requestCount(), before + 1);
        EXPECT_EQ(server_.requests().back().target, kOpenAIPath);
    }
}

TEST_F(TranslationClientTest, sendsAPastedKeyAndModelTrimmedOfWhiteSpace) {
    // Regression: a pasted key ending in a line break counted as set, yet the line break would
    // have split the header block, so every request failed.
    for (WireFormat format : {WireFormat::openAICompatible, WireFormat::anthropicMessages}) {
        SCOPED_TRACE(std::string(rawValue(format)));
        // The reply has to match the format; otherwise reading it would fail with emptyResponse
        // and hide the headers this test is about.
        server_.enqueueReply({.body = format == WireFormat::openAICompatible
                                          ? openAIReply("ok")
                                          : anthropicReply("ok")});
        // White space is removed at the ends only. A line break in the middle of a key is an
        // error, as the next test shows.
        TranslationConfig pasted = config(format, "  sk-secret\r\n");
        pasted.model = "\tgpt-4o-mini\n";
        Result<std::string> result = translate("Hello", pasted);
        ASSERT_TRUE(result.ok()) << result.error().description;
        const auto request = server_.requests().back();
        if (format == WireFormat::openAICompatible) {
            EXPECT_EQ(request.header("Authorization"), "Bearer sk-secret");
        } else {
            EXPECT_EQ(request.header("x-api-key"), "sk-secret");
        }
        EXPECT_EQ(parseJson(request.body).value().at("model"), "gpt-4o-mini");
    }
}

TEST_F(TranslationClientTest, refusesAKeyWithALineBreakInsideBeforeSending) {
    // A line break inside the key would let the rest pose as further header fields.
    for (WireFormat format : {WireFormat::openAICompatible, WireFormat::anthropicMessages}) {
        // Trimming cannot help here, since the line break has text on both sides.
        Result<std::string> result = translate("Hello", config(format, "sk-\nsecret"));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, urlerror::kDomain);
        // The message must not give away the key, not even the part after the line break.
        EXPECT_EQ(result.error().description.find("secret"), std::string::npos);
    }
    // Covers both formats: the refusal has to come before anything is sent.
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(TranslationClientTest, failsOutsideTheSuccessRangeWithAnExcerptOfTheBody) {
    struct Case {
        int status;
        std::string body;
        std::optional<std::string> description;  // nothing: succeeds
    };
    // Longer than the excerpt, so the 404 row can show that exactly 200 of the 500 letters are
    // kept.
    const std::string a500(500, 'a');
    const std::string kNoText = "the reply held no readable text.";
    // The rows 200 and 299 mark the ends of the success range. The excerpt is cut by bytes: after
    // 199 letters, the two bytes of "é" are numbers 200 and 201, so a cut at 200 splits it and
    // leaves invalid UTF-8. The description then holds the fixed sentence and not the broken text,
    // as it does for an empty body.
    const Case cases[] = {
        {200, openAIReply("ok"), std::nullopt},
        {299, openAIReply("ok"), std::nullopt},
        {404, a500, "Translation API HTTP 404: " + std::string(200, 'a')},
        {500, std::string(199, 'x') + "é", "Translation API HTTP 500: " + kNoText},  // cut in "é"
        {500, "\xff\xfe oops", "Translation API HTTP 500: " + kNoText},
        {503, "", "Translation API HTTP 503: " + kNoText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server_.enqueueReply({.status = c.status, .body = c.body});
        Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
        if (!c.description) {
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result.value(), "ok");
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(translationerror::isHttpError(result.error()));
        // The status doubles as the error code, so a caller can tell 404 from 503 without reading
        // the description.
        EXPECT_EQ(result.error().code, c.status);
        EXPECT_EQ(result.error().description, *c.description);
    }
}

TEST_F(TranslationClientTest, treatsAnInformationalStatusAsAFailure) {
    // A 1xx is interim in HTTP/1.1; one that is all the server sends is no success either.
    server_.enqueueReply({.status = 199, .body = openAIReply("ok")});
    // The body would be read as a success, so the status alone has to cause the failure. Which
    // error it gives is left open.
    EXPECT_FALSE(translate("Hello", config(WireFormat::openAICompatible)).ok());
}

TEST_F(TranslationClientTest, readsOnlyTheExpectedReplyShape) {
    struct Case {
        WireFormat format;
        std::string body;
        std::optional<std::string> text;  // nothing: emptyResponse
    };
    // Blank text in the right place is a success with an empty string, while a missing or mistyped
    // field is emptyResponse. Only the first entry counts: if content[0] has no text, the "x" in
    // the second block is not used instead. The configured format decides, so an Anthropic-shaped
    // body fails under the OpenAI-compatible format.
    const Case cases[] = {
        {WireFormat::openAICompatible, R"({"choices":[]})", std::nullopt},
        {WireFormat::openAICompatible, R"({"choices":[{"message":{"content":7}}]})", std::nullopt},
        {WireFormat::openAICompatible, R"({"choices":[{"text":"x"}]})", std::nullopt},
        {WireFormat::openAICompatible, R"({"choices":["x"]})", std::nullopt},
        {WireFormat::openAICompatible, R"([{"choices":[]}])", std::nullopt},
        {WireFormat::openAICompatible, R"("text")", std::nullopt},
        {WireFormat::openAICompatible, R"({"content":[{"text":"x"}]})", std::nullopt},
        {WireFormat::openAICompatible, openAIReply(" \n "), ""},
        {WireFormat::openAICompatible,
         R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})",
         "first"},
        {WireFormat::anthropicMessages, R"({"content":[{"type":"text"},{"text":"x"}]})",
         std::nullopt},
        {WireFormat::anthropicMessages, R"({"content":[]})", std::nullopt},
        {WireFormat::anthropicMessages, R"({"content":{"text":"x"}})", std::nullopt},
        {WireFormat::anthropicMessages, R"({"content":[{"text":"\tbonjour\n"}]})", "bonjour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server_.enqueueReply({.body = c.body});
        Result<std::string> result = translate("Hello", config(c.format));
        if (c.text) {
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result.value(), *c.text);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), translationerror::emptyResponse());
        }
    }
}

TEST_F(TranslationClientTest, aBodyThatIsNotJsonIsAJsonErrorWithAPlainText) {
    // Regression: the status line showed the parser's message quoting the server's raw bytes,
    // which need not be UTF-8.
    for (std::string body : {std::string("not json"), std::string(), std::string("{\"choices\":"),
                             std::string("\xff\xfe<html>\xc3")}) {
        // The bodies are plain text, nothing at all, JSON cut short, and bytes that are not UTF-8.
        // PrintToString keeps the last one printable in the trace.
        SCOPED_TRACE(::testing::PrintToString(body));
        server_.enqueueReply({.body = body, .contentType = "text/plain"});
        Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
        ASSERT_FALSE(result.ok());
        // Kept apart from emptyResponse, which stands for valid JSON of the wrong shape.
        EXPECT_EQ(result.error().domain, jsonerror::kDomain);
        EXPECT_EQ(result.error().code, jsonerror::kInvalid);
        // The same fixed sentence is expected for each body, so nothing the server sent can end up
        // in the description.
        EXPECT_EQ(result.error().description,
                  "The translation service sent a reply that is not JSON.");
    }
}

TEST_F(TranslationClientTest, aReplyThatIsNotHttpSaysSo) {
    // Regression: an answer without an HTTP status line was shown as "unsupported URL".
    server_.enqueueReply({.raw = "\xff\xfe garbage\r\n"});
    Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
    ASSERT_FALSE(result.ok());
    // With no status line there is no code for an HTTP error to carry, so this is reported in the
    // URL error domain.
    EXPECT_EQ(result.error().domain, urlerror::kDomain);
    EXPECT_EQ(result.error().code, urlerror::kBadServerResponse);
    EXPECT_EQ(result.error().description, "The translation service did not answer with HTTP.");
}

TEST_F(TranslationClientTest, refusesAReplyPastItsSizeLimitWithoutHoldingIt) {
    // Regression: a 100 MB reply inside the time-out was read whole into memory.
    const std::string padding(kMaxReplyBytes, ' ');
    // The padding alone fills the limit, so the JSON in front pushes the reply over it by its own
    // length. Spaces after the JSON are legal, so size is the only reason to refuse it.
    server_.enqueueReply({.body = openAIReply("ok") + padding});
    Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, urlerror::kDomain);
    EXPECT_EQ(result.error().code, urlerror::kDataLengthExceedsMaximum);
    EXPECT_EQ(result.error().description, "The server's reply is larger than the 4 MiB allowed.");

    // The JSON is 61 bytes long and the padding is 64 bytes short of the limit, so this reply ends
    // 3 bytes below it. Lengthening the text in openAIReply by more than that would break this
    // half of the test.
    server_.enqueueReply({.body = openAIReply("ok") + padding.substr(64)});  // fits
    Result<std::string> fits = translate("Hello", config(WireFormat::openAICompatible));
    ASSERT_TRUE(fits.ok()) << fits.error().description;
    EXPECT_EQ(fits.value(), "ok");
}

TEST_F(TranslationClientTest, timesOutOnASilentServerAfterOneRequest) {
    server_.setDefaultReply({.stall = true});
    // Shortens the wait for this test's client only, since each test gets its own fixture.
    client_.setRequestTimeoutForTesting(300ms);
    Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, urlerror::kDomain);
    EXPECT_EQ(result.error().code, urlerror::kTimedOut);
    // A timeout must not lead to a second attempt.
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(TranslationClientTest, cancelWhileStalledReportsCancellationAndClosesTheConnection) {
    server_.setDefaultReply({.stall = true});
    auto task = start("Hello", config(WireFormat::anthropicMessages));
    // The cancel has to hit a request in flight, so wait until the server has seen it. Without
    // this line the cancel could come before anything was sent.
    ASSERT_TRUE(server_.waitForRequests(1));
    task->cancel();
    // A cancelled task still completes, and does so through the main queue like any other; a
    // silent cancel would end here with the error from wait().
    Result<std::string> result = wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kCancelled);
    // Suppressing the result is not enough: the connection, the first one the server accepted, has
    // to be closed as well.
    EXPECT_TRUE(server_.waitForClientClose(0, 2s));
}

TEST_F(TranslationClientTest, cancelBeforeAnEarlyResultRunsReportsCancellation) {
    // Blank text is answered without a request, but the answer still waits for the main queue to
    // run. The cancel comes before that, so the finished success has to turn into a cancellation.
    auto task = start("   ", config(WireFormat::openAICompatible));
    task->cancel();
    Result<std::string> result = wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kCancelled);
}

TEST_F(TranslationClientTest, reportsARedirectWithoutFollowingIt) {
    // The redirect points at this same server, so following it would show up as a second request.
    server_.enqueueReply({.status = 302, .body = "", .headers = {{"Location", kAnthropicPath}}});
    Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), translationerror::httpError(302, ""));
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(TranslationClientTest, aRedirectSaysItIsNotFollowedWhateverItsBody) {
    // Regression: a 3xx showed "Translation API HTTP 302: " with nothing after it.
    for (const int status : {300, 301, 302, 307, 308}) {
        // An empty body and a readable one must give the same text: for a redirect, the hint takes
        // the place of the excerpt that other failures show.
        for (const std::string body : {"", "<html>Moved</html>"}) {
            SCOPED_TRACE(std::to_string(status) + " " + body);
            server_.enqueueReply({.status = status, .body = body, .headers = {{"Location", "/x"}}});
            Result<std::string> result = translate("Hello", config(WireFormat::openAICompatible));
            ASSERT_FALSE(result.ok());
            // The status stays the error code here too, so the different redirects can still be
            // told apart.
            EXPECT_EQ(result.error().code, status);
            EXPECT_EQ(result.error().description,
                      "Translation API HTTP " + std::to_string(status) +
                          ": the service redirects elsewhere, and redirects are not followed; "
                          "enter the address it redirects to as the endpoint.");
        }
    }
}
