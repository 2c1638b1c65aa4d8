#include "Orvane/session/TranslationConfigStore.h"

#include "Orvane/session/SessionPreferences.h"

namespace orvane {

TranslationConfigStore::TranslationConfigStore(std::shared_ptr<defaults::KeyValueStore> defaults,
                                               std::shared_ptr<secrets::SecretStore> keyring)
    : defaults_(std::move(defaults)), keyring_(std::move(keyring)) {}

std::optional<TranslationConfig> TranslationConfigStore::load() {
    const auto bytes = defaults_->getBytes(prefs::kTranslationConfig);
    if (!bytes) {
        return std::nullopt;
    }
    auto config = TranslationConfig::fromJsonText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!config.ok()) {
        return std::nullopt;
    }
    TranslationConfig loaded = std::move(config).value();
    // A key left in the file (no keyring when it was saved) wins over the keyring's copy.
    if (keyring_ && loaded.apiKey.empty()) {
        if (auto stored = keyring_->lookup(kKeyringAccount); stored.ok()) {
            keyringKey_ = stored.value().value_or("");
            loaded.apiKey = *keyringKey_;
            currentHome_ = KeyHome::keyring;
        } else {
            // The key is unknown, not absent: it must survive this launch's edits.
            noteKeyringFailure(stored.error());
            currentHome_ = keyring_ ? KeyHome::keyring : KeyHome::file;
        }
    }
    currentKey_ = loaded.apiKey;
    return loaded;
}

void TranslationConfigStore::save(const TranslationConfig& config) {
    const KeyHome home = config.apiKey == currentKey_ ? placeUnchangedKey(config.apiKey)
                                                      : placeChangedKey(config.apiKey);
    currentKey_ = config.apiKey;
    currentHome_ = home;
    keyNotSaved_ = home == KeyHome::memory;

    TranslationConfig stored = config;
    if (home != KeyHome::file) {
        stored.apiKey.clear();
    }
    const std::string json = stored.toJsonText();
    // A store that cannot write keeps the value in memory and reports nothing more useful here.
    (void)defaults_->setBytes(prefs::kTranslationConfig, defaults::Bytes(json.begin(), json.end()));
}

TranslationConfigStore::KeyHome TranslationConfigStore::placeChangedKey(const std::string& apiKey) {
    if (!keyring_) {
        return KeyHome::file;
    }
    if (keyringKey_ == apiKey) {
        return KeyHome::keyring;
    }
    const Status written = apiKey.empty() ? keyring_->remove(kKeyringAccount)
                                          : keyring_->store(kKeyringAccount, kKeyringLabel, apiKey);
    if (written.ok()) {
        keyringKey_ = apiKey;
        return KeyHome::keyring;
    }
    keyringKey_.reset();
    noteKeyringFailure(written.error());
    // Into the file only when no keyring answers; a refusing one must not push it there.
    return keyring_ ? KeyHome::memory : KeyHome::file;
}

TranslationConfigStore::KeyHome TranslationConfigStore::placeUnchangedKey(
    const std::string& apiKey) {
    // A key kept in the file while no keyring answered moves into one that does, once.
    if (currentHome_ == KeyHome::file && !apiKey.empty() && keyring_ && !offeredFileKey_) {
        offeredFileKey_ = true;
        const Status written = keyring_->store(kKeyringAccount, kKeyringLabel, apiKey);
        if (written.ok()) {
            keyringKey_ = apiKey;
            return KeyHome::keyring;
        }
        noteKeyringFailure(written.error());
    }
    return currentHome_;
}

void TranslationConfigStore::noteKeyringFailure(const Error& error) {
    if (secrets::isUnreachable(error)) {
        keyring_.reset();
    }
}

}  // namespace orvane
