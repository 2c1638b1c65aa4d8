/*
 * Queues events in memory and uploads them in batches under an install id kept in the key-value
 * store. track() fills queue_, flushWith() takes the oldest events together with the id, and
 * send() hands them to the transport, whose completion leads to uploadFinished(). lock_ guards the
 * queue, the upload counter and the waiting erases; it is not recursive, so it must be released
 * before calling a method that takes it. The opt-out cuts across this path: the switch is read
 * again under lock_ before events are queued, taken or sent, and an erase waits until no upload is
 * in flight.
 */
#include "core/telemetry/TelemetryClient.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/text/Ascii.h"
#include "platform/text/Uuid.h"

#ifndef ORVANE_TELEMETRY_URL
#define ORVANE_TELEMETRY_URL "https://telemetry.orvane.invalid"
#endif
#ifndef ORVANE_VERSION
#define ORVANE_VERSION ""
#endif

namespace orvane {
namespace {

// 86399 s after the epoch gives "1970-01-01" and 86400 s gives "1970-01-02". gmtime_r fills the
// local struct, so concurrent calls share no buffer.
std::string utcDay(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// The visitor keeps the type of the alternative held: an integer becomes a JSON number and a
// Boolean becomes true or false, not text.
nlohmann::json toJson(const TelemetryValue& value) {
    return std::visit([](const auto& payload) { return nlohmann::json(payload); }, value.payload());
}

// The flush timer runs here, off the main queue.
std::shared_ptr<dispatch::Queue> timerQueue() {
    return dispatch::globalQueue(dispatch::Priority::utility);
}

}  // namespace

std::string TelemetryClient::defaultBaseURL() {
    return ORVANE_TELEMETRY_URL;
}

std::string TelemetryClient::defaultAppVersion() {
    const std::string version = ORVANE_VERSION;
    return version.empty() ? "0.1.0" : version;
}

std::shared_ptr<TelemetryClient> TelemetryClient::create(
    std::shared_ptr<defaults::KeyValueStore> defaults) {
    return create(std::move(defaults), Options{});
}

std::shared_ptr<TelemetryClient> TelemetryClient::create(
    std::shared_ptr<defaults::KeyValueStore> defaults, Options options) {
    std::shared_ptr<TelemetryClient> client(
        new TelemetryClient(std::move(defaults), std::move(options)));
    // Not done in the constructor, because weak_from_this() is empty until a shared_ptr owns the
    // object.
    client->startFlushTimer();
    return client;
}

TelemetryClient::TelemetryClient(std::shared_ptr<defaults::KeyValueStore> defaults, Options options)
    : defaults_(std::move(defaults)),
      baseURL_(std::move(options.baseURL)),
      transport_(options.transport ? std::move(options.transport) : defaultTelemetryTransport()),
      appVersion_(std::move(options.appVersion)),
      clock_(options.clock ? std::move(options.clock)
                           : [] { return std::chrono::system_clock::now(); }) {
    // The parameter was moved from above and is null by now, so only the member may be used here.
    if (!defaults_->contains(kEnabledKey)) {
        (void)defaults_->setBool(kEnabledKey, true);
    }
}

TelemetryClient::~TelemetryClient() {
    if (flushTimer_) {
        flushTimer_->cancel();
    }
}

void TelemetryClient::startFlushTimer() {
    std::weak_ptr<TelemetryClient> weak = weak_from_this();
    flushTimer_ = dispatch::Timer::repeating(timerQueue(), kFirstFlush, kFlushInterval, [weak] {
        // A strong capture would form a cycle through flushTimer_, and the destructor that cancels
        // the timer would never run.
        if (auto client = weak.lock()) {
            client->flush();
        }
    });
}

// Takes no lock_, so it can be called whether or not the caller holds it.
bool TelemetryClient::enabledInStore() const {
    return defaults_->getBool(kEnabledKey).value_or(true);
}

bool TelemetryClient::isEnabled() const {
    return enabledInStore();
}

std::string TelemetryClient::storedOrNewInstallIdLocked() {
    auto stored = defaults_->getString(kInstallIdKey);
    // An empty stored id counts as missing. Holding lock_ from this test to the store keeps two
    // threads from each creating an id.
    if (stored && !stored->empty()) {
        return *stored;
    }
    std::string id = asciiLowercased(Uuid::random().text());
    (void)defaults_->setString(kInstallIdKey, id);
    return id;
}

std::string TelemetryClient::installId() {
    std::lock_guard guard(lock_);
    return storedOrNewInstallIdLocked();
}

void TelemetryClient::setEnabled(bool on) {
    if (on) {
        (void)defaults_->setBool(kEnabledKey, true);
        (void)installId();
    } else {
        optOutAndErase();
    }
}

std::int64_t TelemetryClient::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
}

void TelemetryClient::track(TelemetryEventName name, TelemetryProps props) {
    if (!isEnabled()) {
        return;
    }
    TelemetryQueuedEvent event{name, nowSeconds(), sanitizeProps(std::move(props))};
    std::size_t before = 0;
    {
        std::lock_guard guard(lock_);
        // An opt-out may have emptied the queue since the check above.
        if (!enabledInStore()) {
            return;
        }
        before = queue_.size();
        queue_.push_back(std::move(event));
    }
    // With 14 events already queued this is the 15th, and 14 + 1 >= 15 starts a flush. The guard
    // has ended by here because flushWith() locks lock_ itself.
    if (before + 1 >= kFlushAtQueued) {
        flush();
    }
}

void TelemetryClient::flush() {
    flushWith(nullptr);
}

void TelemetryClient::flushSync(double timeoutSeconds) {
    // Shared with the completion, which may arrive after this call has given up waiting.
    auto finished = std::make_shared<dispatch::Semaphore>();
    // On false the signal would never come, and waiting would just use up the time-out.
    if (!flushWith([finished] { finished->signal(); })) {
        return;
    }
    // NaN passes through std::clamp unchanged and cannot be converted to an integer count, so it
    // becomes 0 first. The one-day ceiling keeps the nanosecond count well inside 64 bits; a
    // negative time-out does not wait.
    const double bounded =
        std::isnan(timeoutSeconds) ? 0.0 : std::clamp(timeoutSeconds, 0.0, 86400.0);
    (void)finished->wait(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(bounded)));
}

// After true, `done` is called even if send() drops the batch; after false it is never called.
// Events leave the queue here for good: nothing puts them back when an upload fails.
bool TelemetryClient::flushWith(std::function<void()> done) {
    if (!isEnabled()) {
        return false;
    }
    std::vector<TelemetryQueuedEvent> batch;
    std::string id;
    {
        std::lock_guard guard(lock_);
        // Checked again under the lock, so a flush racing an opt-out never re-creates an id.
        if (!enabledInStore()) {
            return false;
        }
        // Comes before the count check, so flushing an empty queue also creates a missing id.
        id = storedOrNewInstallIdLocked();
        // Oldest first: 120 queued events go out as 50, 50 and 20 over three flushes.
        const std::size_t count = std::min(queue_.size(), kMaxBatch);
        if (count == 0) {
            return false;
        }
        batch.assign(std::make_move_iterator(queue_.begin()),
                     std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(count)));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    send(std::move(batch), std::move(id), std::move(done));
    return true;
}

std::optional<std::string> TelemetryClient::uploadBody(
    const std::vector<TelemetryQueuedEvent>& batch, const std::string& installId) const {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : batch) {
        nlohmann::json props = nlohmann::json::object();
        for (const auto& [key, value] : event.props) {
            props[key] = toJson(value);
        }
        // nlohmann::json turns a braced list into an object when each element is a pair starting
        // with a string; any other element would make it an array.
        events.push_back({{"name", std::string(wireName(event.name))},
                          {"ts", event.ts},
                          {"props", std::move(props)}});
    }
    const nlohmann::json body{{"install_id", installId},
                              {"surface", kSurface},
                              {"app_version", appVersion_},
                              {"events", std::move(events)}};
    // dump() throws on text that is not valid UTF-8, so one such string costs the whole batch, not
    // just its event.
    try {
        return body.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string TelemetryClient::url(const std::string& component) const {
    std::string base = baseURL_;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/" + component;
}

void TelemetryClient::send(std::vector<TelemetryQueuedEvent> batch, std::string installId,
                           std::function<void()> done) {
    auto body = uploadBody(batch, installId);
    if (!body) {
        // Dropping the batch must still report completion, or flushSync() would wait out its
        // time-out.
        if (done) {
            done();
        }
        return;
    }
    TelemetryRequest request;
    request.method = "POST";
    request.url = url("v1/events");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(*body);
    request.timeout = kRequestTimeout;

    std::lock_guard guard(lock_);
    // The last moment before it goes out: after an opt-out (or a new id) the batch is dropped,
    // so nothing reaches the service after its erase request.
    const auto storedId = defaults_->getString(kInstallIdKey);
    // A removed id reads as an empty optional, which never equals a string, so it fails this test
    // too. `done` runs with lock_ held here and must not call back into the client.
    if (!enabledInStore() || storedId != installId) {
        if (done) {
            done();
        }
        return;
    }
    // Counted under the same lock as the check above: an opt-out either came first and the batch
    // is dropped, or comes later, sees the count and postpones its erase. lock_ stays held during
    // the transport's send(), so a completion run inside that call would deadlock in
    // uploadFinished().
    ++uploadsInFlight_;
    std::weak_ptr<TelemetryClient> weak = weak_from_this();
    transport_->send(std::move(request), [weak, done = std::move(done)] {
        // Runs before `done`, so a flushSync() caller wakes after any postponed erase has been
        // handed over. `done` is called even if the client is gone.
        if (auto client = weak.lock()) {
            client->uploadFinished();
        }
        if (done) {
            done();
        }
    });
}

void TelemetryClient::uploadFinished() {
    std::vector<std::string> erases;
    {
        std::lock_guard guard(lock_);
        // Every upload counts, including those started under a new id after telemetry was switched
        // on again; with two in flight, the first to finish releases nothing.
        if (--uploadsInFlight_ == 0) {
            erases.swap(erasesAfterUploads_);
        }
    }
    // Sent from a local copy after the guard has ended, so lock_ is not held while the transport
    // is called.
    for (const auto& id : erases) {
        sendErase(id);
    }
}

void TelemetryClient::sendErase(const std::string& installId) {
    TelemetryRequest request;
    request.method = "DELETE";
    request.url = url("v1/events/" + installId);
    request.timeout = kRequestTimeout;
    transport_->send(std::move(request), [] {});
}

void TelemetryClient::optOutAndErase() {
    std::string id;
    {
        std::lock_guard guard(lock_);
        // Read before the removal below, since the erase request needs it.
        id = defaults_->getString(kInstallIdKey).value_or("");
        // Misses a batch already taken by flushWith() but not yet counted as in flight; the check
        // in send() drops that one.
        queue_.clear();
        (void)defaults_->setBool(kEnabledKey, false);
        (void)defaults_->remove(kInstallIdKey);
        // Without an id there is nothing to ask the service to erase, but the switch is already
        // stored as off.
        if (id.empty()) {
            return;
        }
        // Uploads already under way go first, so the erase removes what they delivered.
        if (uploadsInFlight_ > 0) {
            erasesAfterUploads_.push_back(id);
            return;
        }
    }
    sendErase(id);
}

bool TelemetryClient::consumeFirstLaunchFlag() {
    if (!isEnabled() || defaults_->getBool(kLaunchedOnceKey).value_or(false)) {
        return false;
    }
    (void)defaults_->setBool(kLaunchedOnceKey, true);
    return true;
}

bool TelemetryClient::consumeDailyHeartbeatFlag() {
    if (!isEnabled()) {
        return false;
    }
    const std::string today = utcDay(clock_());
    // Tests for a different day, not a later one, so a clock set back a day also gives true. A day
    // never stored compares unequal, which makes the first call true.
    if (defaults_->getString(kLastHeartbeatDayKey) == today) {
        return false;
    }
    (void)defaults_->setString(kLastHeartbeatDayKey, today);
    return true;
}

// Leaves out events already taken for an upload.
std::size_t TelemetryClient::pendingCount() const {
    std::lock_guard guard(lock_);
    return queue_.size();
}

std::vector<TelemetryQueuedEvent> TelemetryClient::peekPending() const {
    std::lock_guard guard(lock_);
    return {queue_.begin(), queue_.end()};
}

void TelemetryClient::enqueueForTesting(std::vector<TelemetryQueuedEvent> events) {
    // Goes past the switch, the sanitising and the flush threshold of track(), so the queue can
    // grow beyond kMaxBatch.
    std::lock_guard guard(lock_);
    queue_.insert(queue_.end(), std::make_move_iterator(events.begin()),
                  std::make_move_iterator(events.end()));
}

}  // namespace orvane
