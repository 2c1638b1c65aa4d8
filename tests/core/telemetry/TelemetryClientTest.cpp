/*
 * Follows the telemetry client from tracked events to the requests that reach the fake service,
 * together with what it keeps in the settings store. A test builds the client with makeClient,
 * then tracks, flushes or advances the virtual clock, and reads the service's record. The flush
 * timer runs on the manual main queue, while event times and the heartbeat day come from
 * wallClock, so the two move independently. Requests are waited for, and a short wait that fails
 * shows that nothing was sent.
 */
#include "core/telemetry/TelemetryClient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "platform/defaults/MemoryStore.h"
#include "tests/core/telemetry/FakeTelemetryService.h"
#include "tests/support/ManualMainQueue.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A client against the loopback server, with the flush timer on virtual time.
class TelemetryClientTest : public ::testing::Test {
  protected:
    void SetUp() override { mainQueue_ = testing::ManualMainQueue::install(); }
    void TearDown() override {
        // The client goes before the queue that its flush timer runs on.
        client.reset();
        mainQueue_->uninstall();
    }

    // Replaces the current client but keeps the store and the transport, so a test can swap the
    // store first and then build a client that starts from it.
    std::shared_ptr<TelemetryClient> makeClient(std::string baseSuffix = "") {
        TelemetryClient::Options options;
        options.baseURL = server.url("") + baseSuffix;
        options.transport = session;
        options.appVersion = "9.8.7";
        // Reads the member on each call, so a test moves the client's time by changing wallClock.
        options.clock = [this] { return wallClock; };
        client = TelemetryClient::create(store, options);
        return client;
    }

    static json bodyOf(const FakeTelemetryService::Request& request) {
        return json::parse(request.body);
    }

    FakeTelemetryService server;
    // Initialised from server, so it has to be declared after it.
    std::shared_ptr<TelemetryTransport> session = server.transport();
    std::shared_ptr<defaults::MemoryStore> store = std::make_shared<defaults::MemoryStore>();
    std::chrono::system_clock::time_point wallClock = std::chrono::system_clock::now();
    std::shared_ptr<TelemetryClient> client;
    std::shared_ptr<testing::ManualMainQueue> mainQueue_;
};

TEST_F(TelemetryClientTest, fifteenthEventUploadsTheBatchInOrderInTheServiceShape) {
    makeClient();
    client->track(TelemetryEventName::ctaMissingKeyShown);
    // "Text" and "user_id" must not reach the service, while the other four properties do. The
    // capital in "Text" shows that the filter is not fooled by case, and "api_key_hint" that a
    // key-like name can still be allowed.
    client->track(TelemetryEventName::featureHistoryOpen,
                  {{"Text", TelemetryValue::string("x")},
                   {"user_id", TelemetryValue::string("u")},
                   {"api_key_hint", TelemetryValue::string("k")},
                   {"source", TelemetryValue::string("menubar")},
                   {"n", TelemetryValue::integer(5)},
                   {"ok", TelemetryValue::boolean(true)}});
    // Twelve events, 2 to 13, bring the queue to 14, one short of a batch.
    for (int i = 2; i < 14; ++i) {
        client->track(TelemetryEventName::featureHudControl,
                      {{"index", TelemetryValue::integer(i)}});
    }
    EXPECT_EQ(client->pendingCount(), 14u);
    client->track(TelemetryEventName::sessionEnd,
                  {{"earbud_used", TelemetryValue::boolean(false)}});
    // Emptied within track itself, without a flush or the timer.
    EXPECT_EQ(client->pendingCount(), 0u);

    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/events");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const json body = bodyOf(request);
    EXPECT_TRUE(std::regex_match(
        body["install_id"].get<std::string>(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_EQ(body["install_id"], client->installId());
    EXPECT_EQ(body["surface"], "linux");
    EXPECT_EQ(body["app_version"], "9.8.7");
    const json& events = body["events"];
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[0]["name"], "cta_missing_key_shown");
    EXPECT_EQ(events[0]["props"], json::object());  // never null
    EXPECT_EQ(events[1]["props"],
              json({{"api_key_hint", "k"}, {"source", "menubar"}, {"n", 5}, {"ok", true}}));
    // The index property equals the event's place in the batch, so a changed order would show.
    for (int i = 2; i < 14; ++i) {
        EXPECT_EQ(events[i]["props"]["index"], i);
    }
    EXPECT_EQ(events[14]["name"], "session_end");
    EXPECT_EQ(events[14]["props"]["earbud_used"], false);
    const auto sent =
        std::chrono::duration_cast<std::chrono::seconds>(wallClock.time_since_epoch()).count();
    // wallClock does not move in this test, so all events carry the same time, in whole seconds.
    for (const auto& event : events) {
        ASSERT_TRUE(event["ts"].is_number_integer());
        EXPECT_EQ(event["ts"].get<std::int64_t>(), sent);
    }
}

TEST_F(TelemetryClientTest, longQueueGoesOutAsFiftyThenTheRest) {
    makeClient("/");  // a base ending in "/" still gives one "/" before the path
    std::vector<TelemetryQueuedEvent> events;
    for (int i = 0; i < 60; ++i) {
        // The time stamp serves as the event's number, so that lost or doubled events can be found
        // below.
        events.push_back({TelemetryEventName::featureExport, i, {}});
    }
    // Puts all 60 in the queue without setting off the upload at fifteen.
    client->enqueueForTesting(events);
    client->flush();
    EXPECT_EQ(client->pendingCount(), 10u);
    client->flush();
    EXPECT_EQ(client->pendingCount(), 0u);
    client->flush();  // empty queue: nothing

    ASSERT_TRUE(server.waitForRequests(2));
    // Two requests and no third: the flush of the empty queue sent nothing.
    EXPECT_FALSE(server.waitForRequests(3, 200ms));
    std::vector<std::int64_t> seen;
    std::vector<std::size_t> sizes;
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.target, "/v1/events");
        const json body = bodyOf(request);
        sizes.push_back(body["events"].size());
        for (const auto& event : body["events"]) {
            seen.push_back(event["ts"].get<std::int64_t>());
        }
    }
    // The two uploads may arrive in either order, so sizes and time stamps are sorted before they
    // are compared.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 50}));
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(seen[i], i);  // each event exactly once
    }
}

TEST_F(TelemetryClientTest, timerFlushesFirstAfterTenSecondsThenEveryFifteen) {
    makeClient();
    client->track(TelemetryEventName::appHeartbeat);
    // Just short of ten seconds, then the missing tenth: this catches a timer that fires early as
    // well as one that does not fire.
    mainQueue_->advanceSeconds(9.9);
    EXPECT_EQ(client->pendingCount(), 1u);
    mainQueue_->advanceSeconds(0.1);
    ASSERT_TRUE(server.waitForRequests(1));

    client->track(TelemetryEventName::appFirstLaunch);
    // Past ten seconds since the first flush, so a timer that kept its first interval would
    // already have sent this event.
    mainQueue_->advanceSeconds(14.9);
    EXPECT_EQ(client->pendingCount(), 1u);
    mainQueue_->advanceSeconds(0.1);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(bodyOf(server.requests()[1])["events"][0]["name"], "app_first_launch");
}

TEST_F(TelemetryClientTest, optOutErasesOnceDiscardsTheQueueAndNextIdIsNew) {
    makeClient();
    // Kept here because the opt-out removes the id from the store, and the erase request still has
    // to name it.
    const std::string oldId = client->installId();
    for (int i = 0; i < 3; ++i) {
        client->track(TelemetryEventName::featureExport);
    }
    client->setEnabled(false);
    EXPECT_FALSE(client->isEnabled());
    EXPECT_EQ(store->getBool(TelemetryClient::kEnabledKey), false);
    EXPECT_FALSE(store->contains(TelemetryClient::kInstallIdKey));
    EXPECT_EQ(client->pendingCount(), 0u);

    // While off nothing is queued, flushed or flagged, and no id comes back.
    client->track(TelemetryEventName::featureExport);
    client->flush();
    client->flushSync(0.1);
    // Long enough for both the ten-second and the fifteen-second flush to come due.
    mainQueue_->advanceSeconds(30);
    EXPECT_FALSE(client->consumeFirstLaunchFlag());
    EXPECT_FALSE(store->contains(TelemetryClient::kInstallIdKey));

    ASSERT_TRUE(server.waitForRequests(1));
    // The erase is the only request: the three queued events were discarded, not sent on the way
    // out.
    EXPECT_FALSE(server.waitForRequests(2, 300ms));
    const auto erase = server.requests()[0];
    EXPECT_EQ(erase.method, "DELETE");
    EXPECT_EQ(erase.target, "/v1/events/" + oldId);
    EXPECT_EQ(erase.body, "");

    client->setEnabled(true);
    // Fifteen events fill a batch, so the upload leaves without a flush.
    for (int i = 0; i < 15; ++i) {
        client->track(TelemetryEventName::featureExport);
    }
    ASSERT_TRUE(server.waitForRequests(2));
    const json body = bodyOf(server.requests()[1]);
    EXPECT_NE(body["install_id"], oldId);
    // 15 and not 18: nothing tracked before the opt-out comes back.
    EXPECT_EQ(body["events"].size(), 15u);
}

TEST_F(TelemetryClientTest, optOutWithoutIdOrEventsSendsNothing) {
    makeClient();
    // No id has been created yet, so the service knows nothing that could be erased.
    client->setEnabled(false);
    client->setEnabled(true);
    client->flush();  // creates an id, but the queue is empty
    EXPECT_FALSE(server.waitForRequests(1, 300ms));
    EXPECT_TRUE(store->contains(TelemetryClient::kInstallIdKey));
}

TEST_F(TelemetryClientTest, eraseGoesOutOnlyAfterUploadsAlreadyInFlight) {
    // Regression: an upload that left just before the opt-out reached the service after the
    // erase request, so its events survived the erase.
    server.enqueueReply({.stall = true});
    makeClient();
    for (int i = 0; i < 15; ++i) {
        client->track(TelemetryEventName::featureExport);
    }
    ASSERT_TRUE(server.waitForRequests(1));
    // Read from the upload, since the opt-out below removes the stored id.
    const std::string id = bodyOf(server.requests()[0])["install_id"];
    client->setEnabled(false);
    // The upload has arrived but is not completed, so the erase must still be held back.
    EXPECT_FALSE(server.waitForRequests(2, 300ms));
    server.releaseStalled();
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests()[1].method, "DELETE");
    EXPECT_EQ(server.requests()[1].target, "/v1/events/" + id);
}

TEST_F(TelemetryClientTest, flushSyncGivesUpAtItsTimeoutAgainstASilentServer) {
    server.setDefaultReply({.stall = true});
    makeClient();
    client->track(TelemetryEventName::sessionEnd);
    const auto start = std::chrono::steady_clock::now();
    client->flushSync(0.3);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound is a little under the 0.3 s asked for, to leave room for timer inaccuracy.
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 3s);  // far below the upload's own 8 s time-out
    ASSERT_TRUE(server.waitForRequests(1));
    // The late completion must find neither the client nor the waiter's semaphore gone.
    client.reset();
    server.releaseStalled();
    session.reset();
}

TEST_F(TelemetryClientTest, flushSyncReturnsAtOnceWithNothingQueued) {
    makeClient();
    client->flushSync(30);  // would hang the test if it waited
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TelemetryClientTest, switchIsWrittenOnWhenAbsentAndLeftOffWhenStoredOff) {
    makeClient();
    EXPECT_EQ(store->getBool(TelemetryClient::kEnabledKey), true);
    EXPECT_TRUE(client->isEnabled());

    // A second client on a fresh store, this time with the switch already stored as off: creating
    // it must not turn the switch back on.
    store = std::make_shared<defaults::MemoryStore>();
    (void)store->setBool(TelemetryClient::kEnabledKey, false);
    makeClient();
    EXPECT_FALSE(client->isEnabled());
    EXPECT_EQ(store->getBool(TelemetryClient::kEnabledKey), false);
    client->track(TelemetryEventName::sessionStart);
    EXPECT_EQ(client->pendingCount(), 0u);
    client->flush();
    EXPECT_FALSE(client->consumeFirstLaunchFlag());
    EXPECT_FALSE(client->consumeDailyHeartbeatFlag());
    // Asking for the flags while off must leave no trace, or the first launch would count as used
    // up without having been reported.
    EXPECT_FALSE(store->contains(TelemetryClient::kLaunchedOnceKey));
    EXPECT_FALSE(store->contains(TelemetryClient::kInstallIdKey));
}

TEST_F(TelemetryClientTest, onceOnlyFlagsByInstallationAndByUtcDay) {
    // Two seconds before midnight. sys_days counts in UTC, so the local time zone of the machine
    // does not matter.
    wallClock = std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + 23h + 59min + 58s;
    makeClient();
    EXPECT_TRUE(client->consumeFirstLaunchFlag());
    EXPECT_FALSE(client->consumeFirstLaunchFlag());

    EXPECT_TRUE(client->consumeDailyHeartbeatFlag());
    EXPECT_FALSE(client->consumeDailyHeartbeatFlag());
    EXPECT_EQ(store->getString(TelemetryClient::kLastHeartbeatDayKey), "2026-03-05");
    // 23:59:59, still the same day, so the heartbeat is not due again.
    wallClock += 1s;
    EXPECT_FALSE(client->consumeDailyHeartbeatFlag());
    wallClock += 1s;  // UTC midnight
    EXPECT_TRUE(client->consumeDailyHeartbeatFlag());
    EXPECT_EQ(store->getString(TelemetryClient::kLastHeartbeatDayKey), "2026-03-06");
}

TEST_F(TelemetryClientTest, batchThatCannotBeSerialisedIsDroppedUnsent) {
    makeClient();
    // Neither this string nor the one below is valid UTF-8: \xff cannot occur in it at all, and
    // \xc3 needs a byte after it. JSON text cannot carry them.
    EXPECT_FALSE(client->uploadBody(
        {{TelemetryEventName::featureExport, 1, {{"bad", TelemetryValue::string("\xff\xfe")}}}},
        client->installId()));
    client->enqueueForTesting(
        {{TelemetryEventName::featureExport, 1, {{"bad", TelemetryValue::string("\xc3")}}}});
    client->flushSync(5);  // completes at once: nothing to wait for
    // The batch is not put back in the queue, where it would fail again on each flush and hold up
    // the events behind it.
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_FALSE(server.waitForRequests(1, 200ms));
}

TEST(TelemetryClientDefaults, defaultBuildNamesAReservedHost) {
    const std::string url = TelemetryClient::defaultBaseURL();
    ASSERT_TRUE(url.starts_with("https://")) << url;
    const std::string host = url.substr(8, url.find_first_of(":/", 8) - 8);
    // The top-level domain .invalid is reserved and does not resolve, so a build without a
    // configured address cannot reach a real host.
    EXPECT_TRUE(host.ends_with(".invalid")) << host;
    EXPECT_FALSE(TelemetryClient::defaultAppVersion().empty());
}

}  // namespace
}  // namespace orvane
