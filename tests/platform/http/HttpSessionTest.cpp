#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "platform/dispatch/SerialQueue.h"
#include "platform/http/HttpSession.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/TestHttpServer.h"

using namespace orvane;
using namespace orvane::http;
using namespace std::chrono_literals;
using orvane::testing::ManualMainQueue;
using orvane::testing::ScriptedReply;
using orvane::testing::TestHttpServer;

namespace {

// Sends on a private session and drives the virtual main queue until the completion has run.
class HttpSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { main_ = ManualMainQueue::install(); }
    void TearDown() override { main_->uninstall(); }

    std::shared_ptr<HttpTask> start(HttpRequest request) {
        result_.reset();
        completions_ = 0;
        return session_->send(std::move(request), main_, [this](Result<HttpResponse> result) {
            EXPECT_TRUE(main_->isCurrent());
            ++completions_;
            result_.emplace(std::move(result));
        });
    }

    Result<HttpResponse> wait() {
        EXPECT_TRUE(main_->runUntil([&] { return result_.has_value(); }));
        return std::move(*result_);
    }

    Result<HttpResponse> exchange(HttpRequest request) {
        start(std::move(request));
        return wait();
    }

    static HttpRequest post(std::string url, HttpHeaders headers = {}, std::string body = {}) {
        HttpRequest request;
        request.method = "POST";
        request.url = std::move(url);
        request.headers = std::move(headers);
        request.body = std::move(body);
        return request;
    }

    std::shared_ptr<ManualMainQueue> main_;
    std::shared_ptr<HttpSession> session_ = HttpSession::create();
    std::optional<Result<HttpResponse>> result_;
    int completions_ = 0;
    TestHttpServer server_;
};

int unusedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);  // nothing listens there now
    return ntohs(address.sin_port);
}

}  // namespace

TEST_F(HttpSessionTest, sendsTheRequestAsGivenAndReturnsTheWholeResponse) {
    server_.enqueueReply({.status = 201,
                          .body = std::string("r\0\xff", 3),
                          .contentType = "text/plain",
                          .headers = {{"X-Reply", "yes"}}});
    const std::string body(3000, 'b');  // large enough that some clients would wait for 100
    Result<HttpResponse> result = exchange(
        post(server_.url("/v1/chat/completions?q=1"),
             {{"Content-Type", "application/json"}, {"X-Empty", ""}, {"Authorization", "Bearer K"}},
             body));

    ASSERT_TRUE(result.ok()) << result.error().description;
    EXPECT_EQ(result.value().statusCode, 201);
    EXPECT_EQ(result.value().body, std::string("r\0\xff", 3));
    EXPECT_EQ(headerValue(result.value().headers, "x-reply"), "yes");

    ASSERT_EQ(server_.requestCount(), 1u);
    const auto request = server_.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/chat/completions?q=1");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer K");
    EXPECT_EQ(request.header("X-Empty"), "");  // sent, with an empty value
    EXPECT_EQ(request.header("Expect"), std::nullopt);
    EXPECT_EQ(completions_, 1);
}

TEST_F(HttpSessionTest, returnsARedirectWithoutFollowingIt) {
    server_.enqueueReply({.status = 302, .headers = {{"Location", "/elsewhere"}}});
    Result<HttpResponse> result = exchange(post(server_.url("/start")));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 302);
    EXPECT_EQ(headerValue(result.value().headers, "Location"), "/elsewhere");
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(HttpSessionTest, refusesALineBreakInAHeaderValueBeforeSendingAnything) {
    for (const char* value : {"key\n", "key\r", "a\r\nX-Injected: 1", "tail\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(value));
        start(post(server_.url("/"), {{"x-api-key", value}}));
        EXPECT_FALSE(result_.has_value());  // never completes inside send()
        Result<HttpResponse> result = wait();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, urlerror::kDomain);
        EXPECT_EQ(result.error().code, urlerror::kBadURL);
        EXPECT_EQ(result.error().description.find(value), std::string::npos);  // may be a key
    }
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(HttpSessionTest, mapsTransferFailuresToUrlErrorCodes) {
    struct Case {
        std::string url;
        long code;
    };
    const std::string port = std::to_string(server_.port());
    const Case cases[] = {
        {"file:///etc/passwd", urlerror::kUnsupportedURL},
        {"ftp://127.0.0.1:" + port + "/", urlerror::kUnsupportedURL},
        {"not a url", urlerror::kUnsupportedURL},
        {"http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/",
         urlerror::kCannotConnectToHost},
        {"http://no-such-host.invalid/", urlerror::kCannotFindHost},
        {"https://127.0.0.1:" + port + "/", urlerror::kSecureConnectionFailed},  // plain server
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Result<HttpResponse> result = exchange(post(c.url));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, urlerror::kDomain);
        EXPECT_EQ(result.error().code, c.code) << result.error().description;
    }
}

TEST_F(HttpSessionTest, failsWithTimedOutWhenTheServerNeverAnswers) {
    server_.setDefaultReply({.stall = true});
    HttpRequest request = post(server_.url("/slow"));
    request.timeout = 300ms;
    Result<HttpResponse> result = exchange(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kTimedOut);
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(HttpSessionTest, cancelAbortsAStalledTransferAndClosesItsConnection) {
    server_.setDefaultReply({.stall = true});
    auto task = start(post(server_.url("/stalled")));
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_FALSE(server_.clientClosedConnection(0));

    task->cancel();
    Result<HttpResponse> result = wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kCancelled);
    EXPECT_TRUE(server_.waitForClientClose(0, 2s));

    task->cancel();  // late and repeated cancels change nothing
    main_->runUntilIdle();
    EXPECT_EQ(completions_, 1);
}

TEST_F(HttpSessionTest, cancelBeforeTheCompletionRunsReportsCancelled) {
    // Regression: a reply that arrived just before cancel() was still delivered as a success.
    auto task = start(post(server_.url("/fast")));
    ASSERT_TRUE(server_.waitForRequests(1));
    std::this_thread::sleep_for(50ms);  // let the reply arrive; the main queue is not drained
    task->cancel();
    Result<HttpResponse> result = wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kCancelled);
    EXPECT_EQ(completions_, 1);
}

TEST_F(HttpSessionTest, destroyingTheSessionCancelsWhatIsInFlight) {
    server_.setDefaultReply({.stall = true});
    start(post(server_.url("/stalled")));
    ASSERT_TRUE(server_.waitForRequests(1));
    session_.reset();
    Result<HttpResponse> result = wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, urlerror::kCancelled);
}

TEST(HttpSessionShared, runsConcurrentRequestsAndCompletesOnTheGivenQueue) {
    TestHttpServer server;
    server.enqueueReply({.body = "slow", .delay = 200ms});
    auto queue = dispatch::SerialQueue::create("com.orvane.test-http");
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::string> bodies;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.url = server.url("/" + std::to_string(i));
        HttpSession::shared()->send(request, queue, [&](Result<HttpResponse> result) {
            EXPECT_TRUE(queue->isCurrent());
            std::lock_guard lock(mutex);
            bodies.push_back(result.ok() ? result.value().body : "?");
            done.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, 5s, [&] { return bodies.size() == 3; }));
    EXPECT_EQ(bodies.back(), "slow");  // the delayed reply did not hold up the others
}
