#pragma once
// TranslationConfigStore: keeps the translation configuration between launches. Main queue only.
//
// The preference "orvane.pref.translationConfig" holds the configuration's JSON with all four
// keys. When the desktop keyring answers, the API key lives there and the JSON keeps "apiKey"
// as ""; only when no keyring answers at all (none on the bus, or no reply in time, which gives
// up on it for the rest of the launch) does the key stay in the JSON, inside the private
// preferences file. A keyring that answers but refuses the key (locked, prompt dismissed) leaves
// it in memory for this launch only, and keyNotSavedToKeyring() says so.
//
// Only a change of the key itself writes to the keyring: a failed lookup at launch followed by
// an edit of another field leaves the stored key alone. The key is never logged.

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
    static constexpr const char* kKeyringLabel = "Orvane translation API key";

    // `keyring` may be null: the key then stays in the preferences.
    TranslationConfigStore(std::shared_ptr<defaults::KeyValueStore> defaults,
                           std::shared_ptr<secrets::SecretStore> keyring);

    // The stored configuration, its key filled from the keyring; nothing when none is stored
    // or the stored bytes do not decode. Writes nothing.
    std::optional<TranslationConfig> load();
    // Stores `config`; an encoding or storage failure leaves the previous value in place.
    void save(const TranslationConfig& config);

    // Whether the key of the last save is held for this launch only, as the keyring refused it.
    bool keyNotSavedToKeyring() const { return keyNotSaved_; }

  private:
    // Where the current key is kept; decides what the JSON's "apiKey" holds.
    enum class KeyHome { keyring, file, memory };
    KeyHome placeChangedKey(const std::string& apiKey);
    KeyHome placeUnchangedKey(const std::string& apiKey);
    // A keyring that did not answer is given up for the rest of the launch.
    void noteKeyringFailure(const Error& error);

    std::shared_ptr<defaults::KeyValueStore> defaults_;
    std::shared_ptr<secrets::SecretStore> keyring_;
    // The key of the last load or save: an equal key in a save is not a change by the user.
    std::string currentKey_;
    KeyHome currentHome_ = KeyHome::file;
    // The key the keyring is known to hold, so an edit of another field costs no D-Bus call;
    // nothing when unknown (the lookup failed, or a write did).
    std::optional<std::string> keyringKey_;
    // A key from the file has been offered to the keyring once this launch.
    bool offeredFileKey_ = false;
    bool keyNotSaved_ = false;
};

}  // namespace orvane
