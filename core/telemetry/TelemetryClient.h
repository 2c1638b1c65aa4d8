#pragma once
// The usage-event recorder: queues anonymous events in memory and uploads them in batches to
// the telemetry service; owns the telemetry switch, the installation id, the two once-only
// flags and the opt-out. Any thread may call it. Uploads complete on a background queue, never
// the main queue, so quitting never waits on one for longer than flushSync's time-out.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/telemetry/Telemetry.h"
#include "core/telemetry/TelemetryTransport.h"
#include "platform/defaults/KeyValueStore.h"
#include "platform/dispatch/Timer.h"

namespace orvane {

class TelemetryClient final : public Telemetry,
                              public std::enable_shared_from_this<TelemetryClient> {
  public:
    static constexpr const char* kEnabledKey = "orvane.pref.telemetryEnabled";
    static constexpr const char* kInstallIdKey = "orvane.telemetry.installId.v1";
    static constexpr const char* kLaunchedOnceKey = "orvane.telemetry.launchedOnce.v1";
    static constexpr const char* kLastHeartbeatDayKey = "orvane.telemetry.lastHeartbeatDay.v1";
    static constexpr const char* kSurface = "linux";
    static constexpr std::size_t kMaxBatch = 50;
    static constexpr std::size_t kFlushAtQueued = 15;
    static constexpr std::chrono::seconds kFirstFlush{10};
    static constexpr std::chrono::seconds kFlushInterval{15};
    static constexpr std::chrono::seconds kRequestTimeout{8};

    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::string baseURL = defaultBaseURL();
        std::shared_ptr<TelemetryTransport> transport;  // none: defaultTelemetryTransport()
        std::string appVersion = defaultAppVersion();
        WallClock clock;  // none: the system clock
    };

    // Creates the client, writes the switch on when it was never stored, and starts the flush
    // timer (first at 10 s, then every 15 s). The caller owns the client; the timer and the
    // uploads hold it only weakly.
    static std::shared_ptr<TelemetryClient> create(
        std::shared_ptr<defaults::KeyValueStore> defaults);
    static std::shared_ptr<TelemetryClient> create(
        std::shared_ptr<defaults::KeyValueStore> defaults, Options options);
    ~TelemetryClient() override;

    // The build's telemetry service; a default build names a reserved host that never resolves.
    static std::string defaultBaseURL();
    // The program's version from the build, else "0.1.0".
    static std::string defaultAppVersion();

    bool isEnabled() const override;
    void setEnabled(bool on) override;
    std::string installId() override;

    void track(TelemetryEventName name, TelemetryProps props = {}) override;
    void flush() override;
    void flushSync(double timeoutSeconds) override;

    bool consumeFirstLaunchFlag() override;
    bool consumeDailyHeartbeatFlag() override;

    std::size_t pendingCount() const override;
    std::vector<TelemetryQueuedEvent> peekPending() const override;

    // The upload body for `batch`; none when it cannot be serialised (text that is not UTF-8).
    std::optional<std::string> uploadBody(const std::vector<TelemetryQueuedEvent>& batch,
                                          const std::string& installId) const;

    // Appends events as they are, without starting a flush, to build up a long queue.
    void enqueueForTesting(std::vector<TelemetryQueuedEvent> events);

  private:
    TelemetryClient(std::shared_ptr<defaults::KeyValueStore> defaults, Options options);
    void startFlushTimer();

    // Takes up to one batch and starts its upload; false when nothing was started.
    bool flushWith(std::function<void()> done);
    void send(std::vector<TelemetryQueuedEvent> batch, std::string installId,
              std::function<void()> done);
    void uploadFinished();
    void sendErase(const std::string& installId);
    void optOutAndErase();

    bool enabledInStore() const;
    // Precondition: lock_ is held.
    std::string storedOrNewInstallIdLocked();
    std::int64_t nowSeconds() const;
    std::string url(const std::string& component) const;

    mutable std::mutex lock_;
    std::shared_ptr<defaults::KeyValueStore> defaults_;
    std::string baseURL_;
    std::shared_ptr<TelemetryTransport> transport_;
    std::string appVersion_;
    WallClock clock_;
    std::deque<TelemetryQueuedEvent> queue_;
    std::shared_ptr<dispatch::Timer> flushTimer_;
    // Uploads started and not yet completed, and erase requests waiting for them.
    int uploadsInFlight_ = 0;
    std::vector<std::string> erasesAfterUploads_;
};

}  // namespace orvane
