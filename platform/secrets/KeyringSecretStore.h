#pragma once
// KeyringSecretStore: a SecretStore in the desktop keyring through libsecret (the Secret
// Service on the session D-Bus). Any thread, one call at a time. Every call is a D-Bus round
// trip that the calling thread waits for. What a dead or frozen bus can hang (reaching the
// service, the replies to its methods) is bounded by kCallTimeout, and a call that passes it
// fails as unreachable; the next call asks again. Once the keyring has answered with an unlock
// prompt, the call waits for the person without a limit (the waiting listener hears of it), and
// a dismissed prompt fails that call as refused.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/CallbackHolder.h"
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
    void setWaitingListener(std::function<void(bool waiting)> listener) override;

    struct Connection;
    explicit KeyringSecretStore(std::unique_ptr<Connection> connection);
    ~KeyringSecretStore() override;

    // Called by a call whose keyring opened or closed a prompt.
    void promptChanged(bool open);

  private:
    std::unique_ptr<Connection> connection_;
    dispatch::CallbackHolder<void(bool)> waitingListener_;
};

}  // namespace orvane::secrets
