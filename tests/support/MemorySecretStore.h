#pragma once
// A SecretStore fake in memory that counts its calls and can be told to fail them the two ways
// a desktop keyring fails: it answers and refuses (locked, prompt dismissed), or it does not
// answer (no Secret Service, no reply in time). It can also hold its calls, as a frozen keyring
// or one whose unlock prompt waits for the person does, until released. Any thread (guarded by
// a lock). Header-only.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/secrets/SecretStore.h"

namespace orvane::testing {

class MemorySecretStore final : public secrets::SecretStore {
  public:
    enum class Failure { none, refused, unreachable };

    Result<std::optional<std::string>> lookup(std::string_view account) override {
        waitIfHeld();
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
        waitIfHeld();
        std::lock_guard lock(mutex_);
        ++writes_;
        if (writeFailure_ != Failure::none) {
            return failure(writeFailure_);
        }
        secrets_[std::string(account)] = std::string(secret);
        written_.emplace_back(secret);
        return success();
    }
    Status remove(std::string_view account) override {
        waitIfHeld();
        std::lock_guard lock(mutex_);
        ++writes_;
        if (writeFailure_ != Failure::none) {
            return failure(writeFailure_);
        }
        secrets_.erase(std::string(account));
        return success();
    }

    void setWaitingListener(std::function<void(bool)> listener) override {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }

    // Calls from now on wait until release(); `atPrompt` has them wait as at an unlock prompt,
    // telling the waiting listener.
    void hold(bool atPrompt = false) {
        std::lock_guard lock(mutex_);
        held_ = true;
        atPrompt_ = atPrompt;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    // Calls waiting in hold() now.
    int waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    // Every secret stored, in order.
    std::vector<std::string> written() const {
        std::lock_guard lock(mutex_);
        return written_;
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
    void waitIfHeld() {
        std::unique_lock lock(mutex_);
        if (!held_) {
            return;
        }
        const bool atPrompt = atPrompt_;
        const auto listener = listener_;
        ++waiting_;
        if (atPrompt && listener) {
            lock.unlock();
            listener(true);
            lock.lock();
        }
        released_.wait(lock, [&] { return !held_; });
        --waiting_;
        if (atPrompt && listener) {
            lock.unlock();
            listener(false);
        }
    }

    static Error failure(Failure kind) {
        if (kind == Failure::unreachable) {
            return Error{secrets::kErrorDomain, secrets::kUnreachableCode,
                         "The desktop keyring could not be read: it did not answer in time."};
        }
        return Error{secrets::kErrorDomain, secrets::kRefusedCode, "The keyring is locked."};
    }

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::string> secrets_;
    std::vector<std::string> written_;
    std::function<void(bool)> listener_;
    bool held_ = false;
    bool atPrompt_ = false;
    int waiting_ = 0;
    int lookups_ = 0;
    int writes_ = 0;
    Failure lookupFailure_ = Failure::none;
    Failure writeFailure_ = Failure::none;
};

}  // namespace orvane::testing
