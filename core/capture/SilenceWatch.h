#pragma once
// The system tap's silence rules: input that stays exactly zero for 3 s while another process
// plays raises one permission hint per run; sound after the hint raises one recovery. Each step
// names the thread that calls it; the flags are atomic because those threads differ. The clock
// is injected so the rules run on virtual time in tests.

#include <atomic>
#include <functional>
#include <optional>

#include "platform/dispatch/Clock.h"

namespace orvane {

class SilenceWatch {
  public:
    using Clock = std::function<dispatch::TimePoint()>;
    static constexpr double kSilenceSeconds = 3.0;

    // What the IO thread must queue after a cycle.
    enum class Step { none, checkPermission, reportRecovery };

    explicit SilenceWatch(Clock clock) : clock_(std::move(clock)) {}

    // The tap's queue, at start: a new run with nothing heard or reported.
    void reset();
    // The tap's queue, at stop: no further callback is raised.
    void markStopped() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // IO thread, once per cycle. Silence is timed only until sound is first heard or the hint
    // is raised; while it lasts a check is asked for at most every 3 s.
    Step noteFrames(bool nonzero);
    // The tap's queue: true when the hint must now be delivered (it is then marked raised).
    bool permissionCheck(const std::function<bool()>& othersOutputting);
    // Main queue, right after the hint was delivered: true when sound arrived meanwhile and the
    // recovery must follow at once.
    bool recoveryAfterHint();
    // Main queue: true when the recovery must be delivered now (it is then marked reported).
    bool claimRecovery();

    bool heardSound() const { return heardSound_; }
    bool silentReported() const { return silentReported_; }
    bool soundReported() const { return soundReported_; }

  private:
    Clock clock_;
    std::optional<dispatch::TimePoint> zeroSince_;  // IO thread only
    std::atomic<bool> heardSound_{false};
    std::atomic<bool> silentReported_{false};
    std::atomic<bool> soundReported_{false};
    std::atomic<bool> stopped_{false};
};

}  // namespace orvane
