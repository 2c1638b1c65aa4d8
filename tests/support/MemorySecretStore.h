#pragma once
// A SecretStore fake in memory that counts its calls and can be told to fail them the two ways
// a desktop keyring fails: it answers and refuses (locked, prompt dismissed), or it does not
// answer (no Secret Service, no reply in time). Any thread (guarded by a lock). Header-only.

#include <map>
#include <mutex>

#include "platform/secrets/SecretStore.h"

namespace orvane::testing {

class MemorySecretStore final : public secrets::SecretStore {
  public:
    enum class Failure { none, refused, unreachable };

    Result<std::optional<std::string>> lookup(std::string_view account) override {
        std::lock_guard lock(mutex_);
        ++lookups_;
        if (lookupFailure_ != Failure::none) {
            return failure(lookupFailure_);
        }
        auto found = secrets_.find(std::string(account));
        if (found == secrets_.end()) {
            return std::optional<std::string>{};
        }
        return std::optional<std::string>{found->second};
    }
    Status store(std::string_view account, std::string_view, std::string_view secret) override {
        std::lock_guard lock(mutex_);
        ++writes_;
        if (writeFailure_ != Failure::none) {
            return failure(writeFailure_);
        }
        secrets_[std::string(account)] = std::string(secret);
        return success();
    }
    Status remove(std::string_view account) override {
        std::lock_guard lock(mutex_);
        ++writes_;
        if (writeFailure_ != Failure::none) {
            return failure(writeFailure_);
        }
        secrets_.erase(std::string(account));
        return success();
    }

    // What the keyring holds, seen past any failure mode.
    std::optional<std::string> held(std::string_view account) const {
        std::lock_guard lock(mutex_);
        auto found = secrets_.find(std::string(account));
        return found == secrets_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    int lookups() const {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    int writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    void failLookups(Failure failure) {
        std::lock_guard lock(mutex_);
        lookupFailure_ = failure;
    }
    void failWrites(Failure failure) {
        std::lock_guard lock(mutex_);
        writeFailure_ = failure;
    }

  private:
    static Error failure(Failure kind) {
        if (kind == Failure::unreachable) {
            return Error{secrets::kErrorDomain, secrets::kUnreachableCode,
                         "The desktop keyring could not be read: it did not answer in time."};
        }
        return Error{secrets::kErrorDomain, secrets::kRefusedCode, "The keyring is locked."};
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
    int lookups_ = 0;
    int writes_ = 0;
    Failure lookupFailure_ = Failure::none;
    Failure writeFailure_ = Failure::none;
};

}  // namespace orvane::testing
