#pragma once
// A SecretStore fake in memory that counts its writes and can be told to refuse them. Any
// thread (guarded by a lock). Header-only.

#include <map>
#include <mutex>

#include "platform/secrets/SecretStore.h"

namespace orvane::testing {

class MemorySecretStore final : public secrets::SecretStore {
  public:
    Result<std::optional<std::string>> lookup(std::string_view account) override {
        std::lock_guard lock(mutex_);
        auto found = secrets_.find(std::string(account));
        if (found == secrets_.end()) {
            return std::optional<std::string>{};
        }
        return std::optional<std::string>{found->second};
    }
    Status store(std::string_view account, std::string_view, std::string_view secret) override {
        std::lock_guard lock(mutex_);
        ++writes_;
        if (refuseWrites_) {
            return Error{secrets::kErrorDomain, 1, "The keyring is locked."};
        }
        secrets_[std::string(account)] = std::string(secret);
        return success();
    }
    Status remove(std::string_view account) override {
        std::lock_guard lock(mutex_);
        ++writes_;
        secrets_.erase(std::string(account));
        return success();
    }

    int writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    void refuseWrites(bool refuse) {
        std::lock_guard lock(mutex_);
        refuseWrites_ = refuse;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
    int writes_ = 0;
    bool refuseWrites_ = false;
};

}  // namespace orvane::testing
