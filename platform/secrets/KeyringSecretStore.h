#pragma once
// KeyringSecretStore: a SecretStore in the desktop keyring through libsecret (the Secret
// Service on the session D-Bus). Any thread. Every call is a D-Bus round trip that the calling
// thread waits for, but never longer than kCallTimeout: a bus that accepts connections and then
// says nothing must not hang the program. After one time-out the store gives up on the keyring
// for the rest of the process and every later call fails at once: as unreachable when the
// keyring never answered, else as refused (an unlock prompt the user did not finish in time).

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/secrets/SecretStore.h"

namespace orvane::secrets {

class KeyringSecretStore final : public SecretStore {
  public:
    static constexpr std::chrono::milliseconds kCallTimeout{3000};

    // A store for the secrets of `schemaName` (such as "org.orvane.TranslationKey"), or nothing
    // when no Secret Service answers on the session bus within kCallTimeout. A keyring that
    // answers but is locked still gives a store. The caller owns the result.
    static std::shared_ptr<KeyringSecretStore> connect(std::string schemaName);

    Result<std::optional<std::string>> lookup(std::string_view account) override;
    Status store(std::string_view account, std::string_view label,
                 std::string_view secret) override;
    Status remove(std::string_view account) override;

    struct Schema;
    explicit KeyringSecretStore(std::unique_ptr<Schema> schema);
    ~KeyringSecretStore() override;

    struct Liveness {
        // Some call has had the keyring's own reply.
        std::atomic<bool> answered{false};
        // Set by the first time-out: the keyring is not asked again.
        std::atomic<bool> gaveUp{false};
    };

  private:
    std::unique_ptr<Schema> schema_;
    Liveness liveness_;
};

}  // namespace orvane::secrets
