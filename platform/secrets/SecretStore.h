#pragma once
// SecretStore: secrets kept outside the preferences file, one per account name. Any thread may
// call it; a call may block on the desktop keyring's D-Bus service, so the main thread calls it
// only when a secret actually changes. Secrets are never logged and never part of an error text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane::secrets {

// Errors of this layer carry this domain.
inline constexpr const char* kErrorDomain = "OrvaneSecrets";

class SecretStore {
  public:
    virtual ~SecretStore() = default;

    // The secret stored for `account`, nothing when none is stored, or why the store failed.
    virtual Result<std::optional<std::string>> lookup(std::string_view account) = 0;
    // Stores (or replaces) the secret of `account`; `label` is what keyring managers show.
    virtual Status store(std::string_view account, std::string_view label,
                         std::string_view secret) = 0;
    // Removing a secret that is not stored succeeds.
    virtual Status remove(std::string_view account) = 0;
};

}  // namespace orvane::secrets
