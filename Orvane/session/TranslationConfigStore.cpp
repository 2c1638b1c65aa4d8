#include "Orvane/session/TranslationConfigStore.h"

#include <condition_variable>
#include <mutex>

#include "Orvane/session/SessionPreferences.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/Timer.h"

namespace orvane {

// What the main queue and the keyring queue share, under its lock. Writes are numbered; only
// the newest wanted one is ever written, after whatever write is under way.
struct TranslationConfigStore::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<secrets::SecretStore> keyring;
    std::shared_ptr<dispatch::Queue> queue;
    // Kept, not looked up: the keyring may answer while the process ends.
    std::shared_ptr<dispatch::Queue> mainQueue;
    std::string wantedKey;
    std::uint64_t wanted = 0;
    // The newest write the keyring took, and the newest that failed (not tried again until the
    // main queue asks).
    std::uint64_t written = 0;
    std::uint64_t failed = 0;
    // The keyring answered the failed write with a refusal.
    bool failedByRefusal = false;
    bool draining = false;
    bool waitingForPerson = false;

    bool settledLocked() const { return wanted == written || wanted == failed; }
};

struct TranslationConfigStore::Main : std::enable_shared_from_this<Main> {
    std::shared_ptr<defaults::KeyValueStore> defaults;
    std::shared_ptr<Shared> shared;  // null without a keyring
    Hooks hooks;
    std::optional<TranslationConfig> saved;
    // The key of the last load or save: an equal key in a save is not a change by the person.
    std::string currentKey;
    // The JSON holds the key: no keyring, the keyring did not answer, or a key left there by a
    // launch without one that the keyring has not taken yet.
    bool keyInFile = false;
    bool keyEdited = false;
    bool offeredFileKey = false;
    bool uncommitted = false;
    bool lookingUp = false;
    bool waitingForPerson = false;
    std::uint64_t latest = 0;
    KeyState outcome = KeyState::settled;
    KeyState reported = KeyState::settled;
    std::shared_ptr<dispatch::Timer> pauseTimer;
    std::shared_ptr<dispatch::Timer> retryTimer;

    KeyState state() const {
        if (waitingForPerson) {
            return KeyState::waitingForUnlock;
        }
        if (lookingUp) {
            return KeyState::reading;
        }
        if (uncommitted || outcome == KeyState::writing) {
            return KeyState::writing;
        }
        return outcome;
    }

    void announce() {
        const KeyState now = state();
        if (now != reported) {
            reported = now;
            if (hooks.keyStateChanged) {
                hooks.keyStateChanged();
            }
        }
    }

    // Runs `body` on the main queue with this state, unless the store is gone.
    static void post(Shared& shared, const std::weak_ptr<Main>& weak,
                     std::function<void(Main&)> body) {
        if (weak.expired()) {
            return;
        }
        shared.mainQueue->async([weak, body = std::move(body)] {
            if (auto main = weak.lock()) {
                body(*main);
            }
        });
    }

    // Runs `body` with this state on the main queue after `delay`, unless the store is gone.
    std::shared_ptr<dispatch::Timer> after(dispatch::Duration delay,
                                           std::function<void(Main&)> body) {
        return dispatch::Timer::oneShot(dispatch::mainQueue(), delay,
                                        [weak = weak_from_this(), body = std::move(body)] {
                                            if (auto main = weak.lock()) {
                                                body(*main);
                                            }
                                        });
    }

    void writeJson() {
        if (!saved) {
            return;
        }
        TranslationConfig stored = *saved;
        if (!keyInFile) {
            stored.apiKey.clear();
        }
        const std::string json = stored.toJsonText();
        // A store that cannot write keeps the value in memory and tells of it itself.
        (void)defaults->setBytes(prefs::kTranslationConfig,
                                 defaults::Bytes(json.begin(), json.end()));
    }

    // Whether the JSON holds the key; it is written again when that changes.
    void keepKeyInFile(bool inFile) {
        if (keyInFile != inFile) {
            keyInFile = inFile;
            writeJson();
        }
    }

    void startLookup() {
        lookingUp = true;
        std::weak_ptr<Main> weak = weak_from_this();
        shared->queue->async([shared = shared, weak] {
            auto found = shared->keyring->lookup(kKeyringAccount);
            post(*shared, weak, [found = std::move(found)](Main& main) { main.lookupDone(found); });
        });
    }

    void lookupDone(const Result<std::optional<std::string>>& found) {
        lookingUp = false;
        if (!keyEdited) {
            if (found.ok()) {
                outcome = KeyState::settled;
                currentKey = found.value().value_or("");
                if (!currentKey.empty() && hooks.keyArrived) {
                    hooks.keyArrived(currentKey);
                }
            } else if (secrets::isUnreachable(found.error())) {
                // The key is unknown, not absent: asked again later, left alone meanwhile.
                outcome = KeyState::unanswered;
                retryTimer = after(kRetryDelay, [](Main& main) {
                    if (!main.keyEdited) {
                        main.startLookup();
                        main.announce();
                    }
                });
            } else {
                outcome = KeyState::notRead;
            }
        }
        announce();
    }

    // Hands the newest key to the keyring queue, behind any write under way.
    void want(const std::string& key) {
        uncommitted = false;
        outcome = KeyState::writing;
        {
            std::lock_guard lock(shared->mutex);
            shared->wantedKey = key;
            shared->wanted = ++latest;
        }
        kick();
    }

    void kick() {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->draining || shared->settledLocked()) {
                return;
            }
            shared->draining = true;
        }
        shared->queue->async([shared = shared, weak = weak_from_this()] { drain(shared, weak); });
    }

    // On the keyring queue: writes the newest wanted key until none is left to write.
    static void drain(const std::shared_ptr<Shared>& shared, const std::weak_ptr<Main>& weak) {
        for (;;) {
            std::string key;
            std::uint64_t number = 0;
            {
                std::lock_guard lock(shared->mutex);
                if (shared->settledLocked()) {
                    shared->draining = false;
                    shared->changed.notify_all();
                    return;
                }
                key = shared->wantedKey;
                number = shared->wanted;
            }
            const Status status = key.empty()
                                      ? shared->keyring->remove(kKeyringAccount)
                                      : shared->keyring->store(kKeyringAccount, kKeyringLabel, key);
            {
                std::lock_guard lock(shared->mutex);
                (status.ok() ? shared->written : shared->failed) = number;
                shared->failedByRefusal = !status.ok() && !secrets::isUnreachable(status.error());
                shared->changed.notify_all();
            }
            post(*shared, weak, [number, status](Main& main) { main.writeDone(number, status); });
        }
    }

    void writeDone(std::uint64_t number, const Status& status) {
        if (number != latest) {
            return;  // a newer key is on its way
        }
        if (status.ok()) {
            outcome = KeyState::settled;
            keepKeyInFile(false);
        } else if (secrets::isUnreachable(status.error())) {
            // Not lost meanwhile: the file keeps it until the keyring takes it.
            outcome = KeyState::unanswered;
            keepKeyInFile(true);
            retryTimer = after(kRetryDelay, [number](Main& main) {
                if (main.latest == number) {
                    main.retry();
                }
            });
        } else {
            // A refusing keyring must not push the key into the file; one already there stays.
            outcome = keyInFile ? KeyState::settled : KeyState::refused;
        }
        announce();
    }

    void retry() {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->failed == shared->wanted) {
                shared->failed = 0;
            }
        }
        outcome = KeyState::writing;
        kick();
        announce();
    }

    void waitingChanged(bool waiting) {
        waitingForPerson = waiting;
        announce();
    }
};

TranslationConfigStore::TranslationConfigStore(std::shared_ptr<defaults::KeyValueStore> defaults,
                                               std::shared_ptr<secrets::SecretStore> keyring,
                                               Hooks hooks,
                                               std::shared_ptr<dispatch::Queue> keyringQueue)
    : main_(std::make_shared<Main>()) {
    main_->defaults = std::move(defaults);
    main_->hooks = std::move(hooks);
    if (!keyring) {
        return;
    }
    main_->shared = std::make_shared<Shared>();
    main_->shared->keyring = std::move(keyring);
    main_->shared->queue = keyringQueue ? std::move(keyringQueue)
                                        : dispatch::SerialQueue::create("com.orvane.keyring");
    main_->shared->mainQueue = dispatch::mainQueue();
    std::weak_ptr<Main> weak = main_;
    std::weak_ptr<Shared> weakShared = main_->shared;
    main_->shared->keyring->setWaitingListener([weak, weakShared](bool waiting) {
        auto shared = weakShared.lock();
        if (!shared) {
            return;
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->waitingForPerson = waiting;
            shared->changed.notify_all();
        }
        Main::post(*shared, weak, [waiting](Main& main) { main.waitingChanged(waiting); });
    });
}

TranslationConfigStore::~TranslationConfigStore() {
    if (main_->shared) {
        main_->shared->keyring->setWaitingListener({});
    }
}

std::optional<TranslationConfig> TranslationConfigStore::load() {
    Main& main = *main_;
    std::optional<TranslationConfig> loaded;
    if (const auto bytes = main.defaults->getBytes(prefs::kTranslationConfig)) {
        auto config = TranslationConfig::fromJsonText(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (config.ok()) {
            loaded = std::move(config).value();
        }
    }
    // A key left in the file (no keyring when it was saved) wins over the keyring's copy. The
    // keyring is asked even without a stored configuration: a preferences file set aside as
    // unreadable leaves the key there.
    main.keyInFile = !main.shared || (loaded && !loaded->apiKey.empty());
    if (!main.keyInFile) {
        main.startLookup();
    }
    if (loaded) {
        main.currentKey = loaded->apiKey;
        main.saved = loaded;
    }
    main.reported = main.state();
    return loaded;
}

void TranslationConfigStore::save(const TranslationConfig& config) {
    Main& main = *main_;
    main.saved = config;
    if (!main.shared) {
        main.keyInFile = true;
        main.writeJson();
        return;
    }
    if (config.apiKey != main.currentKey) {
        main.currentKey = config.apiKey;
        main.keyEdited = true;
        main.lookingUp = false;  // its answer is older than the person's key
        main.uncommitted = true;
        main.pauseTimer = main.after(kKeyPause, [](Main& alive) {
            if (alive.uncommitted) {
                alive.want(alive.currentKey);
                alive.announce();
            }
        });
    } else if (main.keyInFile && !main.currentKey.empty() && !main.offeredFileKey &&
               !main.keyEdited) {
        // A key kept in the file while no keyring answered moves into one that does, once.
        main.offeredFileKey = true;
        main.want(main.currentKey);
    }
    main.writeJson();
    main.announce();
}

void TranslationConfigStore::commitKey() {
    Main& main = *main_;
    if (!main.shared) {
        return;
    }
    // A key or a lookup the keyring refused (its prompt dismissed) is asked for again.
    if (main.uncommitted || main.outcome == KeyState::refused) {
        main.pauseTimer.reset();
        main.want(main.currentKey);
    } else if (main.outcome == KeyState::notRead && !main.keyEdited && !main.lookingUp) {
        main.outcome = KeyState::settled;
        main.startLookup();
    }
    main.announce();
}

void TranslationConfigStore::finish(std::chrono::milliseconds limit) {
    Main& main = *main_;
    if (!main.shared) {
        return;
    }
    commitKey();
    Shared& shared = *main.shared;
    std::unique_lock lock(shared.mutex);
    shared.changed.wait_for(lock, limit, [&] {
        return (!shared.draining && shared.settledLocked()) || shared.waitingForPerson;
    });
    // A keyring that did not take the newest key in time, and is not waiting for the person,
    // did not answer: the file keeps the key until the next launch offers it again.
    const bool unanswered = shared.written != shared.wanted && !shared.waitingForPerson &&
                            !(shared.failed == shared.wanted && shared.failedByRefusal);
    lock.unlock();
    if (unanswered) {
        main.keepKeyInFile(true);
    }
}

TranslationConfigStore::KeyState TranslationConfigStore::keyState() const {
    return main_->state();
}

}  // namespace orvane
