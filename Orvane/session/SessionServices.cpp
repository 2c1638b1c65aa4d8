#include "Orvane/session/SessionServices.h"

#include "Orvane/session/TranslationConfigStore.h"
#include "Orvane/session/adapters/ClientTranslator.h"
#include "Orvane/session/adapters/RecorderAdapter.h"
#include "core/telemetry/TelemetryClient.h"
#include "core/voice/VoiceInterpreter.h"
#include "platform/http/HttpSession.h"
#include "platform/secrets/KeyringSecretStore.h"

namespace orvane {

SessionDependencies makeSessionDependencies(std::shared_ptr<defaults::KeyValueStore> defaults) {
    SessionDependencies services;
    services.translator = std::make_shared<ClientTranslator>(
        std::make_shared<TranslationClient>(http::HttpSession::shared()));
    services.voice = std::make_shared<VoiceInterpreter>();
    services.recorder = std::make_shared<RecorderAdapter>(SessionAudioRecorder::create());
    services.telemetry = TelemetryClient::create(defaults);
    services.keyring = secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
    services.defaults = std::move(defaults);
    return services;
}

}  // namespace orvane
