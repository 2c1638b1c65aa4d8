#include "platform/secrets/KeyringSecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/base/CHandle.h"

namespace orvane::secrets {

struct KeyringSecretStore::Schema {
    std::string name;
    SecretSchema value{};
};

namespace {

constexpr const char* kAccountAttribute = "account";
// How long a cancelled call may take to come back before it is left behind.
constexpr unsigned kCancelGraceMs = 250;

using ErrorPtr = CHandle<GError, g_error_free>;
using PasswordPtr = CHandle<gchar, secret_password_free>;
using AttributesPtr = CHandle<GHashTable, g_hash_table_unref>;

AttributesPtr accountAttributes(const std::string& account) {
    AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>(kAccountAttribute),
                        const_cast<char*>(account.c_str()));
    return attributes;
}

// Failures of the bus itself, as opposed to replies of a keyring that is there.
bool isBusFailure(const GError* error) {
    if (error->domain == G_IO_ERROR) {
        return error->code != G_IO_ERROR_CANCELLED;  // a cancel not ours: a dismissed prompt
    }
    if (error->domain != G_DBUS_ERROR) {
        return false;
    }
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_NO_NETWORK:
        case G_DBUS_ERROR_IO_ERROR:
        case G_DBUS_ERROR_BAD_ADDRESS:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return true;
        default:
            return false;
    }
}

Error keyringError(const char* what, const GError* error) {
    std::string description = std::string("The desktop keyring could not ") + what + ".";
    if (error != nullptr && error->message != nullptr) {
        description += std::string(" ") + error->message;
    }
    const bool unreachable = error != nullptr && isBusFailure(error);
    return Error{kErrorDomain, unreachable ? kUnreachableCode : kRefusedCode,
                 std::move(description)};
}

// A keyring that never answered is not there; one that answered before and then did not finish
// in time is most likely waiting for the user to unlock it, which counts as a refusal.
Error timeoutError(const char* what, bool answeredBefore) {
    return Error{kErrorDomain, answeredBefore ? kRefusedCode : kUnreachableCode,
                 std::string("The desktop keyring could not ") + what +
                     (answeredBefore ? ": it did not finish in time (it may be locked)."
                                     : ": it did not answer in time.")};
}

// One asynchronous libsecret call, run on a main context of its own on the calling thread
// until it completes or its time limit passes. At the limit the call is cancelled; one that
// does not come back from the cancel soon after is left behind, and its small state is freed
// by its callback should that ever run.
class BoundedCall {
  public:
    explicit BoundedCall(std::chrono::milliseconds limit)
        : pending_(new Pending), context_(g_main_context_new()), limit_(limit) {
        g_main_context_push_thread_default(context_);
    }
    ~BoundedCall() {
        g_main_context_pop_thread_default(context_);
        if (pending_->completed) {
            delete pending_;
        } else {
            pending_->abandoned = true;
        }
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    gpointer data() const { return pending_; }
    static void done(GObject*, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        if (pending->abandoned) {
            delete pending;
            return;
        }
        pending->result = G_ASYNC_RESULT(g_object_ref(result));
        pending->completed = true;
    }

    // The call's result (owned by this object), or nothing when it did not complete in time.
    GAsyncResult* wait() {
        if (runUntilDone(static_cast<guint>(limit_.count()))) {
            return pending_->result;
        }
        g_cancellable_cancel(cancellable_);
        runUntilDone(kCancelGraceMs);
        return nullptr;
    }

  private:
    struct Pending {
        GAsyncResult* result = nullptr;
        bool completed = false;
        bool abandoned = false;
        ~Pending() {
            if (result != nullptr) {
                g_object_unref(result);
            }
        }
    };

    bool runUntilDone(guint milliseconds) {
        bool expired = false;
        GSource* timer = g_timeout_source_new(milliseconds);
        g_source_set_callback(
            timer,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &expired, nullptr);
        g_source_attach(timer, context_);
        while (!pending_->completed && !expired) {
            g_main_context_iteration(context_, TRUE);
        }
        g_source_destroy(timer);
        g_source_unref(timer);
        return pending_->completed;
    }

    Pending* pending_;
    GMainContext* context_;
    GCancellable* cancellable_ = g_cancellable_new();
    std::chrono::milliseconds limit_;
};

// Begins one call with `start`, waits for it within the time limit and reads it with `finish`.
// After a time-out the keyring is not asked again: every later call fails the same way at once.
template <typename Start, typename Finish>
auto runBounded(KeyringSecretStore::Liveness& liveness, const char* what, Start start,
                Finish finish) -> decltype(finish(static_cast<GAsyncResult*>(nullptr))) {
    if (liveness.gaveUp) {
        return timeoutError(what, liveness.answered);
    }
    BoundedCall call(KeyringSecretStore::kCallTimeout);
    start(call.cancellable(), call.data());
    GAsyncResult* result = call.wait();
    if (result == nullptr) {
        liveness.gaveUp = true;
        return timeoutError(what, liveness.answered);
    }
    auto outcome = finish(result);
    if (outcome.ok() || !isUnreachable(outcome.error())) {
        liveness.answered = true;
    }
    return outcome;
}

// GIO would otherwise try to launch a bus of its own when none is running.
bool sessionBusConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime != nullptr && *runtime != '\0' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

}  // namespace

std::shared_ptr<KeyringSecretStore> KeyringSecretStore::connect(std::string schemaName) {
    if (!sessionBusConfigured()) {
        return nullptr;
    }
    auto schema = std::make_unique<Schema>();
    schema->name = std::move(schemaName);
    schema->value.name = schema->name.c_str();
    schema->value.flags = SECRET_SCHEMA_NONE;
    schema->value.attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema->value.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    auto store = std::make_shared<KeyringSecretStore>(std::move(schema));
    // A lookup that finds nothing, or that a locked keyring refuses, still proves a Secret
    // Service answers.
    if (auto probe = store->lookup("orvane.probe"); !probe.ok() && isUnreachable(probe.error())) {
        return nullptr;
    }
    return store;
}

KeyringSecretStore::KeyringSecretStore(std::unique_ptr<Schema> schema)
    : schema_(std::move(schema)) {}

KeyringSecretStore::~KeyringSecretStore() = default;

Result<std::optional<std::string>> KeyringSecretStore::lookup(std::string_view account) {
    const std::string name(account);
    const AttributesPtr attributes = accountAttributes(name);
    return runBounded(
        liveness_, "be read",
        [&](GCancellable* cancellable, gpointer data) {
            secret_password_lookupv(&schema_->value, attributes.get(), cancellable,
                                    &BoundedCall::done, data);
        },
        [](GAsyncResult* result) -> Result<std::optional<std::string>> {
            GError* raw = nullptr;
            PasswordPtr password(secret_password_lookup_finish(result, &raw));
            ErrorPtr error(raw);
            if (error) {
                return keyringError("be read", error.get());
            }
            if (!password) {
                return std::optional<std::string>{};
            }
            return std::optional<std::string>{std::string(password.get())};
        });
}

Status KeyringSecretStore::store(std::string_view account, std::string_view label,
                                 std::string_view secret) {
    const std::string name(account), text(label), value(secret);
    const AttributesPtr attributes = accountAttributes(name);
    return runBounded(
        liveness_, "store the secret",
        [&](GCancellable* cancellable, gpointer data) {
            secret_password_storev(&schema_->value, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                   text.c_str(), value.c_str(), cancellable, &BoundedCall::done,
                                   data);
        },
        [](GAsyncResult* result) -> Status {
            GError* raw = nullptr;
            const gboolean stored = secret_password_store_finish(result, &raw);
            ErrorPtr error(raw);
            if (!stored || error) {
                return keyringError("store the secret", error.get());
            }
            return success();
        });
}

Status KeyringSecretStore::remove(std::string_view account) {
    const std::string name(account);
    const AttributesPtr attributes = accountAttributes(name);
    return runBounded(
        liveness_, "remove the secret",
        [&](GCancellable* cancellable, gpointer data) {
            secret_password_clearv(&schema_->value, attributes.get(), cancellable,
                                   &BoundedCall::done, data);
        },
        [](GAsyncResult* result) -> Status {
            GError* raw = nullptr;
            secret_password_clear_finish(result, &raw);
            ErrorPtr error(raw);
            if (error) {
                return keyringError("remove the secret", error.get());
            }
            return success();
        });
}

}  // namespace orvane::secrets
