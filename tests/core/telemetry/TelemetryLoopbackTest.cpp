/*
 * Checks what TelemetryClient puts on the wire: a batch upload, the erase request after opting
 * out, and a bounded wait in flushSync. Events go from the client through the transport and
 * session to the server, whose recorded requests the tests read back. The main queue is installed
 * before each test and stays until the client is gone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/telemetry/HttpTelemetryTransport.h"
#include "core/telemetry/TelemetryClient.h"
#include "platform/defaults/MemoryStore.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/TestHttpServer.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The client over the real HTTP session against a real server on loopback.
class TelemetryLoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override { mainQueue_ = testing::ManualMainQueue::install(); }
    void TearDown() override {
        // The client has to go first, so that nothing it does while being destroyed meets an
        // uninstalled main queue.
        client.reset();
        mainQueue_->uninstall();
    }
    // Called by each test itself, so a server reply can be set before the client exists.
    void makeClient() {
        TelemetryClient::Options options;
        options.baseURL = server.url("");
        options.transport = httpTelemetryTransport(session);
        client = TelemetryClient::create(store, options);
    }

    // Members are destroyed in reverse order, so the server outlasts the session and the store.
    testing::TestHttpServer server;
    std::shared_ptr<http::HttpSession> session = http::HttpSession::create();
    std::shared_ptr<defaults::MemoryStore> store = std::make_shared<defaults::MemoryStore>();
    std::shared_ptr<TelemetryClient> client;
    std::shared_ptr<testing::ManualMainQueue> mainQueue_;
};

TEST_F(TelemetryLoopbackTest, batchReachesTheServiceThenTheOptOutErasesIt) {
    makeClient();
    // No flush is called: tracking the 15 events has to start the upload by itself, with all of
    // them in one body.
    for (int i = 0; i < 15; ++i) {
        client->track(TelemetryEventName::featureHudControl,
                      {{"action", TelemetryValue::string("font_inc")}});
    }
    ASSERT_TRUE(server.waitForRequests(1));
    auto upload = server.requests()[0];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target, "/v1/events");
    EXPECT_EQ(upload.header("Content-Type"), "application/json");
    const auto body = nlohmann::json::parse(upload.body);
    EXPECT_EQ(body["surface"], "linux");
    EXPECT_EQ(body["events"].size(), 15u);
    EXPECT_EQ(body["events"][0]["props"]["action"], "font_inc");

    client->setEnabled(false);
    ASSERT_TRUE(server.waitForRequests(2));
    auto erase = server.requests()[1];
    EXPECT_EQ(erase.method, "DELETE");
    // The erase must name the same install id that the upload carried, although the client is
    // disabled by then.
    EXPECT_EQ(erase.target, "/v1/events/" + body["install_id"].get<std::string>());
    EXPECT_EQ(erase.body, "");
    // Bare: it once went out as an empty form post under another verb.
    EXPECT_EQ(erase.header("Content-Type"), std::nullopt);
    EXPECT_EQ(erase.header("Content-Length"), std::nullopt);
}

TEST_F(TelemetryLoopbackTest, flushSyncReturnsWithinItsTimeoutWhenTheServerNeverAnswers) {
    server.setDefaultReply({.stall = true});
    makeClient();
    client->track(TelemetryEventName::sessionEnd);
    const auto start = std::chrono::steady_clock::now();
    client->flushSync(0.5);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Shows that flushSync did wait for the stalled reply, with 50 ms of slack below its 0.5 s.
    EXPECT_GE(waited, 450ms);
    EXPECT_LT(waited, 4s);  // far below the request's own 8 s time-out
    ASSERT_TRUE(server.waitForRequests(1));
    client.reset();  // the late completion must find nothing destroyed
}

}  // namespace
}  // namespace orvane
