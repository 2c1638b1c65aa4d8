/*
 * Builds the production set of services and hands it over in one struct. The translator, voice,
 * recorder, engines and permissions are made once here, whereas captures are made through stored
 * functions, so that each attempt gets a fresh one. The telemetry client and the returned struct
 * share the same preference store.
 */
#include "Orvane/session/SessionServices.h"

#include "Orvane/session/TranslationConfigStore.h"
#include "Orvane/session/adapters/CaptureAdapters.h"
#include "Orvane/session/adapters/ClientTranslator.h"
#include "Orvane/session/adapters/GrantingPermissions.h"
#include "Orvane/session/adapters/RealSpeechEngines.h"
#include "Orvane/session/adapters/RecorderAdapter.h"
#include "core/telemetry/TelemetryClient.h"
#include "core/voice/VoiceInterpreter.h"
#include "platform/http/HttpSession.h"
#include "platform/secrets/KeyringSecretStore.h"
#include "platform/system/AudioServer.h"

namespace orvane {

SessionDependencies makeSessionDependencies(std::shared_ptr<defaults::KeyValueStore> defaults) {
    SessionDependencies services;
    services.translator = std::make_shared<ClientTranslator>(
        std::make_shared<TranslationClient>(http::HttpSession::shared()));
    services.voice = std::make_shared<VoiceInterpreter>();
    services.recorder = std::make_shared<RecorderAdapter>(SessionAudioRecorder::create());
    services.telemetry = TelemetryClient::create(defaults);
    services.keyring = secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
    services.engines = std::make_shared<RealSpeechEngines>();
    services.permissions = std::make_shared<GrantingPermissions>();
    // Nothing is opened here: the tap is created when the function is called, and again at each
    // later call.
    services.makeTap = [] { return std::make_shared<SystemTapAdapter>(SystemAudioTap::create()); };
    services.makeMic = [] { return std::make_shared<MicCaptureAdapter>(MicCapture::create()); };
    services.canCaptureSystemAudio = [] { return system::audioServerReachable(); };
    // Moved last, because the telemetry client above still needs the pointer; after the move it is
    // null.
    services.defaults = std::move(defaults);
    return services;
}

}  // namespace orvane
