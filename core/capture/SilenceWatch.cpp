/*
 * Decides when silence deserves a hint and when sound deserves a recovery, leaving the delivery to
 * the caller. Steps asked for by noteFrames are confirmed later by permissionCheck or
 * claimRecovery, because the state may have changed before the queued work runs.
 */
#include "core/capture/SilenceWatch.h"

namespace orvane {

void SilenceWatch::reset() {
    stopped_ = false;
    zeroSince_.reset();
    heardSound_ = false;
    silentReported_ = false;
    soundReported_ = false;
}

SilenceWatch::Step SilenceWatch::noteFrames(bool nonzero) {
    if (nonzero) {
        // The exchange lets only the first cycle with sound through, so a recovery is asked for at
        // most once per run.
        if (heardSound_.exchange(true)) {
            return Step::none;
        }
        return silentReported_ ? Step::reportRecovery : Step::none;
    }
    if (heardSound_ || silentReported_) {
        return Step::none;
    }
    const dispatch::TimePoint now = clock_();
    if (!zeroSince_) {
        zeroSince_ = now;
        return Step::none;
    }
    if (dispatch::seconds(now - *zeroSince_) >= kSilenceSeconds) {
        // Restarting the timer spaces the checks: silence from 0 s asks at 3 s, then at 6 s if no
        // hint was raised.
        zeroSince_ = now;
        return Step::checkPermission;
    }
    return Step::none;
}

bool SilenceWatch::permissionCheck(const std::function<bool()>& othersOutputting) {
    if (stopped_ || silentReported_ || heardSound_) {
        return false;
    }
    if (!othersOutputting()) {
        return false;
    }
    silentReported_ = true;
    return true;
}

// Covers sound that arrived before the hint was marked raised, for which noteFrames asked for no
// recovery.
bool SilenceWatch::recoveryAfterHint() {
    return heardSound_ && claimRecovery();
}

bool SilenceWatch::claimRecovery() {
    if (soundReported_ || stopped_) {
        return false;
    }
    soundReported_ = true;
    return true;
}

}  // namespace orvane
