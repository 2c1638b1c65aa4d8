#pragma once
// TranslationConfigStore: keeps the translation configuration between launches. Main queue only.
//
// The preference "orvane.pref.translationConfig" holds the configuration's JSON with all four
// keys. When the desktop keyring answers, the API key lives there and the JSON keeps "apiKey"
// as ""; only when no keyring answers (none this launch, or it does not answer when the key is
// written) does the key stay in the JSON, inside the private preferences file. A keyring that
// answers but refuses the key (its prompt dismissed) leaves it in memory for this launch only.
//
// The keyring is never asked on the main queue. Its calls run one at a time, in order, on a
// queue of their own: a keyring may be frozen, or wait for a person at its unlock prompt for as
// long as they take. A changed key is written once the person is done with it (commitKey(), or
// kKeyPause after the last change), and only the newest: a write still under way when the key
// changes again is followed by one of the newest key, so a late answer never leaves an older
// key behind. A write the keyring did not answer is tried again every kRetryDelay. At launch
// the key is read the same way and arrives through Hooks::keyArrived, unless the person has
// typed a key meanwhile.
//
// Only a change of the key itself writes to the keyring: a failed lookup at launch followed by
// an edit of another field leaves the stored key alone. The key is never logged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/translation/TranslationConfig.h"
#include "platform/defaults/KeyValueStore.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/secrets/SecretStore.h"

namespace orvane {

class TranslationConfigStore {
  public:
    // The keyring's schema and account of the API key.
    static constexpr const char* kKeyringSchema = "org.orvane.TranslationKey";
    static constexpr const char* kKeyringAccount = "translation-api-key";
    static constexpr const char* kKeyringLabel = "Orvane translation API key";
    // A changed key is written this long after its last change, unless committed before.
    static constexpr dispatch::Duration kKeyPause = std::chrono::milliseconds(1500);
    static constexpr dispatch::Duration kRetryDelay = std::chrono::seconds(5);

    // Where the current key stands with the keyring.
    enum class KeyState {
        settled,           // in the keyring or in the file, or no keyring involved
        reading,           // the launch's lookup is under way
        writing,           // a changed key waits for its pause or its write
        waitingForUnlock,  // a keyring call waits for the person at the unlock prompt
        unanswered,        // the keyring did not answer; asked again, a key kept in the file
        refused,           // the keyring refused the key: kept for this session only
        notRead,           // the launch's lookup was refused; the stored key is left alone
    };

    struct Hooks {
        // The keyring's key arrived after load() returned the configuration without it.
        std::function<void(const std::string& key)> keyArrived;
        // keyState() changed.
        std::function<void()> keyStateChanged;
    };

    // `keyring` may be null: the key then stays in the preferences. Keyring calls run on
    // `keyringQueue`, a serial queue of the store's own when null.
    TranslationConfigStore(std::shared_ptr<defaults::KeyValueStore> defaults,
                           std::shared_ptr<secrets::SecretStore> keyring, Hooks hooks = {},
                           std::shared_ptr<dispatch::Queue> keyringQueue = nullptr);
    ~TranslationConfigStore();
    TranslationConfigStore(const TranslationConfigStore&) = delete;
    TranslationConfigStore& operator=(const TranslationConfigStore&) = delete;

    // The stored configuration, with a key left in the file; nothing when none is stored or the
    // stored bytes do not decode. The keyring's key is looked up meanwhile. Writes nothing.
    std::optional<TranslationConfig> load();
    // Stores `config` at once; a changed key goes to the keyring after kKeyPause or at
    // commitKey(). An encoding or storage failure leaves the previous value in place.
    void save(const TranslationConfig& config);
    // The person is done with the key: a change not yet written is written now, and a key (or
    // the launch's lookup) that the keyring refused is asked for again.
    void commitKey();
    // The quit path: commits the key and waits up to `limit` for the keyring's writes (not for
    // a person at a prompt); a key the keyring has not taken by then stays in the file.
    void finish(std::chrono::milliseconds limit);

    KeyState keyState() const;
    // Whether the key of the last save is held for this launch only, as the keyring refused it.
    bool keyNotSavedToKeyring() const { return keyState() == KeyState::refused; }

  private:
    struct Shared;
    struct Main;
    std::shared_ptr<Main> main_;
};

}  // namespace orvane
