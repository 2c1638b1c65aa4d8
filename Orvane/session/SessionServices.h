#pragma once
// The real services of a SessionController, as the application builds them at start-up. Main
// queue only; call after the main queue is installed.

#include <memory>

#include "Orvane/session/SessionDependencies.h"
#include "platform/defaults/KeyValueStore.h"

namespace orvane {

// The translation client on the shared HTTP session, the espeak-ng voice, a new recorder, the
// telemetry client on `defaults` (which stores its switch when it was never written), the
// desktop keyring when one answers, both speech engines, the PulseAudio tap and microphone, and
// permissions that Linux grants. The caller owns the result.
SessionDependencies makeSessionDependencies(std::shared_ptr<defaults::KeyValueStore> defaults);

}  // namespace orvane
