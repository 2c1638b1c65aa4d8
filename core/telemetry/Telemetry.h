#pragma once
// The usage-event recorder as the rest of the program sees it. Any thread may call it; nothing
// here waits on the network except flushSync, and that at most its time-out.
// TelemetryClient is the real implementation; tests inject a recording fake.

#include <cstddef>
#include <string>
#include <vector>

#include "core/telemetry/TelemetryEvent.h"

namespace orvane {

class Telemetry {
  public:
    virtual ~Telemetry() = default;

    // The stored switch; on when it was never written.
    virtual bool isEnabled() const = 0;
    // On: stores the switch and makes sure an install id exists. Off: the opt-out, which
    // discards every queued event, removes the install id and asks the service to erase it.
    virtual void setEnabled(bool on) = 0;
    // The installation id, created and stored on first read.
    virtual std::string installId() = 0;

    // Queues one event (properties sanitised); the 15th queued event starts a flush.
    virtual void track(TelemetryEventName name, TelemetryProps props = {}) = 0;
    // Hands up to 50 queued events to one upload and returns at once.
    virtual void flush() = 0;
    // As flush, then waits for that upload to finish, at most `timeoutSeconds`.
    virtual void flushSync(double timeoutSeconds) = 0;

    // True once per installation (first launch) and once per UTC day (heartbeat); false while
    // telemetry is off, leaving the flag untouched.
    virtual bool consumeFirstLaunchFlag() = 0;
    virtual bool consumeDailyHeartbeatFlag() = 0;

    virtual std::size_t pendingCount() const = 0;
    virtual std::vector<TelemetryQueuedEvent> peekPending() const = 0;
};

}  // namespace orvane
