/*
 * Keeps tracked events in one growing list and treats the pending queue as the tail of that list.
 * A flush only moves the tail's start to the end, so the full history stays readable afterwards.
 * One mutex guards all the state, and the readers return copies, so a result stays valid while
 * other threads go on tracking.
 */
#pragma once
// A Telemetry fake that keeps every tracked event in memory (sanitised, as the real client
// would queue it) and sends nothing. Any thread may call it. Header-only, so only the test
// binaries that link the core need it.

#include <mutex>
#include <utility>

#include "core/telemetry/Telemetry.h"

namespace orvane::testing {

class RecordingTelemetry final : public Telemetry {
  public:
    bool isEnabled() const override;
    void setEnabled(bool on) override;
    std::string installId() override { return "00000000-0000-4000-8000-000000000000"; }

    void track(TelemetryEventName name, TelemetryProps props = {}) override;
    void flush() override;
    void flushSync(double timeoutSeconds) override;

    bool consumeFirstLaunchFlag() override;
    bool consumeDailyHeartbeatFlag() override;

    std::size_t pendingCount() const override;
    std::vector<TelemetryQueuedEvent> peekPending() const override;

    // Everything tracked while enabled, flushed or not, in order.
    std::vector<TelemetryQueuedEvent> tracked() const;
    // Events of one name, in order.
    std::vector<TelemetryProps> propsOf(TelemetryEventName name) const;
    int flushCount() const;
    int flushSyncCount() const;

    // Answers of the two once-only flags (both true once by default).
    void setFlagsForTesting(bool firstLaunch, bool heartbeat);

  private:
    // Mutable so that the const readers can lock it. It is not recursive: a method that holds it
    // must not call another one that locks.
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::vector<TelemetryQueuedEvent> tracked_;
    // Index of the first pending event. It never passes the end of tracked_, which only grows.
    // With five events tracked and a flush after the third, it is 3 and pendingCount() gives 2.
    std::size_t pendingFrom_ = 0;
    int flushes_ = 0;
    int flushSyncs_ = 0;
    bool firstLaunch_ = true;
    bool heartbeat_ = true;
};

inline bool RecordingTelemetry::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

inline void RecordingTelemetry::setEnabled(bool on) {
    std::lock_guard lock(mutex_);
    enabled_ = on;
    // Switching off empties the pending queue but not tracked(), and switching on again does not
    // make the old events pending.
    if (!on) {
        pendingFrom_ = tracked_.size();
    }
}

inline void RecordingTelemetry::track(TelemetryEventName name, TelemetryProps props) {
    std::lock_guard lock(mutex_);
    if (enabled_) {
        // Props are stored as sanitizeProps() leaves them, so tests must expect that form and not
        // what the caller passed.
        tracked_.push_back({name, 0, sanitizeProps(std::move(props))});
    }
}

inline void RecordingTelemetry::flush() {
    std::lock_guard lock(mutex_);
    // Counts the call even when telemetry is off or nothing is pending.
    ++flushes_;
    pendingFrom_ = tracked_.size();
}

// The timeout is ignored because nothing is sent, and these calls are counted apart from flush().
inline void RecordingTelemetry::flushSync(double) {
    std::lock_guard lock(mutex_);
    ++flushSyncs_;
    pendingFrom_ = tracked_.size();
}

inline bool RecordingTelemetry::consumeFirstLaunchFlag() {
    std::lock_guard lock(mutex_);
    // While disabled, the exchange is not reached, so the flag is not used up and can still answer
    // true once after enabling.
    return enabled_ && std::exchange(firstLaunch_, false);
}

inline bool RecordingTelemetry::consumeDailyHeartbeatFlag() {
    std::lock_guard lock(mutex_);
    return enabled_ && std::exchange(heartbeat_, false);
}

inline std::size_t RecordingTelemetry::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tracked_.size() - pendingFrom_;
}

inline std::vector<TelemetryQueuedEvent> RecordingTelemetry::peekPending() const {
    std::lock_guard lock(mutex_);
    return {tracked_.begin() + static_cast<std::ptrdiff_t>(pendingFrom_), tracked_.end()};
}

inline std::vector<TelemetryQueuedEvent> RecordingTelemetry::tracked() const {
    std::lock_guard lock(mutex_);
    return tracked_;
}

inline std::vector<TelemetryProps> RecordingTelemetry::propsOf(TelemetryEventName name) const {
    std::lock_guard lock(mutex_);
    std::vector<TelemetryProps> props;
    for (const auto& event : tracked_) {
        if (event.name == name) {
            props.push_back(event.props);
        }
    }
    return props;
}

inline int RecordingTelemetry::flushCount() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

inline int RecordingTelemetry::flushSyncCount() const {
    std::lock_guard lock(mutex_);
    return flushSyncs_;
}

inline void RecordingTelemetry::setFlagsForTesting(bool firstLaunch, bool heartbeat) {
    std::lock_guard lock(mutex_);
    firstLaunch_ = firstLaunch;
    heartbeat_ = heartbeat;
}

}  // namespace orvane::testing
