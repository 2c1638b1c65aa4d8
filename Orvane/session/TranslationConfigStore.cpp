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
        }
    }
    return loaded;
}

void TranslationConfigStore::save(const TranslationConfig& config) {
    TranslationConfig stored = config;
    if (keepKeyInKeyring(config.apiKey)) {
        stored.apiKey.clear();
    }
    const std::string json = stored.toJsonText();
    // A store that cannot write keeps the value in memory and reports nothing more useful here.
    (void)defaults_->setBytes(prefs::kTranslationConfig, defaults::Bytes(json.begin(), json.end()));
}

bool TranslationConfigStore::keepKeyInKeyring(const std::string& apiKey) {
    if (!keyring_) {
        return false;
    }
    if (keyringKey_ == apiKey) {
        return true;
    }
    const Status written =
        apiKey.empty() ? keyring_->remove(kKeyringAccount)
                       : keyring_->store(kKeyringAccount, "Orvane translation API key", apiKey);
    if (!written.ok()) {
        // The keyring's old copy must not come back at the next launch over the file's key.
        keyringKey_.reset();
        return false;
    }
    keyringKey_ = apiKey;
    return true;
}

}  // namespace orvane
