#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/dispatch/SerialQueue.h"
#include "platform/http/HttpSession.h"
#include "platform/http/PlainUrl.h"
#include "platform/http/Url.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/MappedLibrary.h"
#include "tests/support/TemporaryFolder.h"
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

// A completion queue that keeps what is posted to it until the test runs it.
class HoldingQueue final : public dispatch::Queue {
  public:
    void async(dispatch::Task task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_all();
    }
    bool isCurrent() const override { return false; }
    const std::string& label() const override { return label_; }

    bool waitForTask() {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, 5s, [&] { return !tasks_.empty(); });
    }
    void runAll() {
        std::vector<dispatch::Task> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) {
            task();
        }
    }

  private:
    std::string label_ = "com.orvane.test-holding";
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<dispatch::Task> tasks_;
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

TEST_F(HttpSessionTest, sendsAnEmptyBodyOnlyForMethodsThatExpectOne) {
    // Regression: a DELETE went out as a POST body under a custom verb, carrying
    // "Content-Type: application/x-www-form-urlencoded" and "Content-Length: 0".
    struct Case {
        const char* method;
        std::optional<std::string> contentLength;
    };
    const Case cases[] = {
        {"DELETE", std::nullopt},
        {"OPTIONS", std::nullopt},
        {"GET", std::nullopt},
        {"POST", "0"},
        {"PUT", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        HttpRequest request;
        request.method = c.method;
        request.url = server_.url("/v1/events/id");
        ASSERT_TRUE(exchange(request).ok());
        const auto sent = server_.requests().back();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.header("Content-Length"), c.contentLength);
        EXPECT_EQ(sent.header("Transfer-Encoding"), std::nullopt);
        if (!c.contentLength) {
            EXPECT_EQ(sent.header("Content-Type"), std::nullopt);
        }
        EXPECT_EQ(sent.body, "");
    }
}

TEST_F(HttpSessionTest, failsAReplyLongerThanTheRequestAllows) {
    // Regression: replies had no size limit; a 100 MB answer was held in memory whole.
    const std::string limitSized(1000, 'x');
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool fits;
    };
    const Case cases[] = {
        {"exactly the limit", {.body = limitSized}, true},
        {"declared length past it", {.body = limitSized + "y"}, false},
        {"no declared length, endless body",
         {.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(4 << 20, 'z')},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.enqueueReply(c.reply);
        HttpRequest request = post(server_.url("/big"));
        request.maxResponseBytes = limitSized.size();
        Result<HttpResponse> result = exchange(request);
        if (c.fits) {
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result.value().body, limitSized);
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, urlerror::kDomain);
        EXPECT_EQ(result.error().code, urlerror::kDataLengthExceedsMaximum);
        EXPECT_EQ(result.error().description,
                  "The server's reply is larger than the 1000 bytes allowed.");
    }
    EXPECT_EQ(HttpRequest().maxResponseBytes, 1u << 20);  // every request has a limit
}

TEST_F(HttpSessionTest, aReplyThatIsNotHttpIsABadServerResponse) {
    // Regression: curl's refusal of an HTTP/0.9 answer surfaced as "unsupported URL".
    server_.enqueueReply({.raw = "SSH-2.0-OpenSSH_9.2\r\n"});
    Result<HttpResponse> result = exchange(post(server_.url("/")));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, urlerror::kDomain);
    EXPECT_EQ(result.error().code, urlerror::kBadServerResponse);
    EXPECT_EQ(result.error().description, "The server did not answer with HTTP.");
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

TEST_F(HttpSessionTest, aHostInTheReservedInvalidDomainFailsAsAFailedLookupDoes) {
    // With the text libcurl gives when the lookup of the same name fails.
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"http://x.invalid/", "x.invalid"},
        {"https://X.INVALID./v1/events", "X.INVALID."},
        {"http://invalid", "invalid"},
        {"https://telemetry.orvane.invalid:8443/v1/events?q=1", "telemetry.orvane.invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        start(post(c.url));
        EXPECT_FALSE(result_.has_value());  // never completes inside send()
        Result<HttpResponse> result = wait();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, urlerror::kDomain);
        EXPECT_EQ(result.error().code, urlerror::kCannotFindHost);
        EXPECT_EQ(result.error().description,
                  "A server with the specified hostname could not be found. (Could not resolve "
                  "host: " +
                      std::string(c.host) + ")");
    }
}

TEST(HttpReservedHost, onlyTheInvalidDomainIsReserved) {
    struct Case {
        const char* host;
        bool reserved;
    };
    const Case cases[] = {
        {"x.invalid", true},   {"X.INVALID.", true},     {"invalid", true},   {"Invalid.", true},
        {"a.b.invalid", true}, {"x.invalid.com", false}, {"xinvalid", false}, {"x.test", false},
        {"localhost", false},  {"x.invalid..", false},   {"example", false},  {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::isReservedInvalidHost(c.host), c.reserved) << c.host;
    }
}

TEST_F(HttpSessionTest, libcurlIsLoadedOnlyByARequestThatNeedsTheNetwork) {
    // Guards against libcurl, with the TLS, Kerberos and LDAP libraries it brings, being mapped
    // in every run, including those whose only requests go to the default telemetry service.
    // A fresh process, since the HTTP client stays loaded once a test of this one loaded it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = orvane::testing::libraryMapped("libcurl");
            const bool endpointRead = parseUrl("http://127.0.0.1:11434/v1/chat/completions").ok();
            start(post("https://telemetry.orvane.invalid/v1/events"));
            const Result<HttpResponse> reserved = wait();
            const bool failedAtOnce =
                !reserved.ok() && reserved.error().code == urlerror::kCannotFindHost;
            const bool afterReserved = orvane::testing::libraryMapped("libcurl");
            // A server of its own, whose threads end before the process does.
            const Result<HttpResponse> real = [&] {
                TestHttpServer server;
                return exchange(post(server.url("/v1/events")));
            }();
            std::exit(!before && endpointRead && failedAtOnce && !afterReserved && real.ok() &&
                              orvane::testing::libraryMapped("libcurl")
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
    auto held = std::make_shared<HoldingQueue>();
    std::optional<Result<HttpResponse>> result;
    auto task = session_->send(post(server_.url("/fast")), held,
                               [&](Result<HttpResponse> r) { result.emplace(std::move(r)); });
    ASSERT_TRUE(held->waitForTask());  // the reply is in: its completion is posted, not run
    task->cancel();
    held->runAll();
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().code, urlerror::kCancelled);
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

// Sends a request to a name whose lookup never gets an answer (this process alone sees a
// nameserver that takes queries and keeps silent), then destroys the session once the query is
// out: whether that returned at once.
bool sessionEndsWhileALookupStalls() {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const int nameserver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    // A loopback address of its own (127.128.0.1 and up, clear of the usual resolvers), so
    // parallel runs do not meet.
    const std::uint32_t own =
        0x7f800001u | ((static_cast<std::uint32_t>(::getpid()) & 0x7fff) << 8);
    address.sin_addr.s_addr = htonl(own);
    if (::bind(nameserver, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    orvane::testing::TemporaryFolder folder("orvane-stalled-lookup");
    const auto configuration = folder / "resolv.conf";
    std::ofstream(configuration) << "nameserver " << (own >> 24) << '.' << ((own >> 16) & 0xff)
                                 << '.' << ((own >> 8) & 0xff) << '.' << (own & 0xff)
                                 << "\noptions timeout:30 attempts:1\n";
    if (::mount(configuration.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        return false;
    }
    auto queue = dispatch::SerialQueue::create("com.orvane.test-http-lookup");
    auto session = HttpSession::create();
    HttpRequest request;
    request.url = "http://stalled-lookup.example/";
    session->send(request, queue, [](Result<HttpResponse>) {});
    pollfd query{nameserver, POLLIN, 0};
    if (::poll(&query, 1, 10000) != 1) {
        return false;
    }
    const auto destroying = std::chrono::steady_clock::now();
    session.reset();
    return std::chrono::steady_clock::now() - destroying < 2s;
}

// Regression: libcurl waited for a name lookup in progress before it let a transfer go, so
// destroying a session (as the program does when it quits) hung while the DNS server kept
// silent, and a cancelled request held up every other request of its session meanwhile.
TEST(HttpSessionLookup, destroyingTheSessionDoesNotWaitForANameLookup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a private resolver configuration needs root";
    }
    // A fresh process: it takes a mount namespace of its own, which needs a single thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(sessionEndsWhileALookupStalls() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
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
