#pragma once
// TranslationConfigStore: keeps the translation configuration between launches. Main queue only.
//
// The preference "orvane.pref.translationConfig" holds the configuration's JSON with all four
// keys. When the desktop keyring answers, the API key lives there and the JSON keeps "apiKey"
// as ""; without a keyring (or when it refuses the key) the key stays in the JSON, inside the
// private preferences file. The key is never logged.

#include <memory>
#include <optional>
#include <string>

#include "core/translation/TranslationConfig.h"
#include "platform/defaults/KeyValueStore.h"
#include "platform/secrets/SecretStore.h"

namespace orvane {

class TranslationConfigStore {
  public:
    // The keyring's schema and account of the API key.
    static constexpr const char* kKeyringSchema = "org.orvane.TranslationKey";
    static constexpr const char* kKeyringAccount = "translation-api-key";

    // `keyring` may be null: the key then stays in the preferences.
    TranslationConfigStore(std::shared_ptr<defaults::KeyValueStore> defaults,
                           std::shared_ptr<secrets::SecretStore> keyring);

    // The stored configuration, its key filled from the keyring; nothing when none is stored
    // or the stored bytes do not decode. Writes nothing.
    std::optional<TranslationConfig> load();
    // Stores `config`; an encoding or storage failure leaves the previous value in place.
    void save(const TranslationConfig& config);

  private:
    bool keepKeyInKeyring(const std::string& apiKey);

    std::shared_ptr<defaults::KeyValueStore> defaults_;
    std::shared_ptr<secrets::SecretStore> keyring_;
    // The key the keyring is known to hold, so an edit of another field costs no D-Bus call.
    std::optional<std::string> keyringKey_;
};

}  // namespace orvane
