#pragma once
// KeyringSecretStore: a SecretStore in the desktop keyring through libsecret (the Secret
// Service on the session D-Bus). Any thread; every call is a blocking D-Bus round trip.

#include <memory>
#include <string>

#include "platform/secrets/SecretStore.h"

namespace orvane::secrets {

class KeyringSecretStore final : public SecretStore {
  public:
    // A store for the secrets of `schemaName` (such as "org.orvane.TranslationKey"), or nothing
    // when no Secret Service answers on the session bus. The caller owns the result.
    static std::shared_ptr<KeyringSecretStore> connect(std::string schemaName);

    Result<std::optional<std::string>> lookup(std::string_view account) override;
    Status store(std::string_view account, std::string_view label,
                 std::string_view secret) override;
    Status remove(std::string_view account) override;

    struct Schema;
    explicit KeyringSecretStore(std::unique_ptr<Schema> schema);
    ~KeyringSecretStore() override;

  private:
    std::unique_ptr<Schema> schema_;
};

}  // namespace orvane::secrets
