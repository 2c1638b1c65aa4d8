#pragma once
// The services a SessionController works with, handed in whole so that every rule can run on
// fakes and virtual time. Built on the main queue; the controller shares ownership of each.

#include <chrono>
#include <functional>
#include <memory>

#include "Orvane/session/ports/AudioCapture.h"
#include "Orvane/session/ports/Permissions.h"
#include "Orvane/session/ports/Recorder.h"
#include "Orvane/session/ports/SpeechEngines.h"
#include "Orvane/session/ports/Translator.h"
#include "core/telemetry/Telemetry.h"
#include "core/voice/Voice.h"
#include "platform/defaults/KeyValueStore.h"
#include "platform/secrets/SecretStore.h"

namespace orvane {

struct SessionDependencies {
    std::shared_ptr<defaults::KeyValueStore> defaults;
    // The desktop keyring for the API key; null keeps the key in `defaults`.
    std::shared_ptr<secrets::SecretStore> keyring;
    std::shared_ptr<Telemetry> telemetry;
    std::shared_ptr<Translator> translator;
    std::shared_ptr<Voice> voice;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<SpeechEngines> engines;
    std::shared_ptr<Permissions> permissions;
    // A new system-audio tap and a new microphone capture, one per attempt; the caller owns each.
    std::function<std::shared_ptr<AudioTap>()> makeTap;
    std::function<std::shared_ptr<MicSource>()> makeMic;
    // Whether this system can capture what others play (a sound server answers). Asked at
    // every start, on the main queue.
    std::function<bool()> canCaptureSystemAudio = [] { return true; };
    // Wall-clock time for transcript timestamps and the session start; timing rules use the
    // dispatch layer's clock, which tests drive.
    std::function<std::chrono::system_clock::time_point()> wallClock = [] {
        return std::chrono::system_clock::now();
    };
};

}  // namespace orvane
