#pragma once
// SecretStore: secrets kept outside the preferences file, one per account name. Any thread may
// call it; a call may wait on the desktop keyring's D-Bus service, and on a person at its unlock
// prompt for as long as they take, so the main thread never calls it after start-up. Secrets
// are never logged and never part of an error text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane::secrets {

// Errors of this layer carry this domain and one of the codes below.
inline constexpr const char* kErrorDomain = "OrvaneSecrets";
// No keyring answered: no Secret Service on the bus, the bus failed, or no reply in time. The
// next call asks again.
inline constexpr int kUnreachableCode = 1;
// The keyring answered and refused: its unlock prompt was dismissed, access was denied. Only
// that call is refused.
inline constexpr int kRefusedCode = 2;

inline bool isUnreachable(const Error& error) {
    return error.domain == kErrorDomain && error.code == kUnreachableCode;
}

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
    // `listener` hears, on the calling thread, when a call starts waiting for the person (an
    // unlock prompt is open) and when it stops; it replaces any earlier listener.
    virtual void setWaitingListener(std::function<void(bool waiting)> /*listener*/) {}
};

}  // namespace orvane::secrets
