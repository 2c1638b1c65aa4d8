#include "platform/secrets/KeyringSecretStore.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/base/CHandle.h"

namespace orvane::secrets {

namespace {

constexpr const char* kAccountAttribute = "account";
// How long a cancelled call may take to come back before it is left behind.
constexpr unsigned kCancelGraceMs = 250;

using ErrorPtr = CHandle<GError, g_error_free>;
using AttributesPtr = CHandle<GHashTable, g_hash_table_unref>;
using ValuePtr = CHandle<SecretValue, secret_value_unref>;

// What one call's prompts tell the thread that waits for it. Shared with the prompt relays, so a
// call left behind never reaches a finished one.
struct CallState {
    std::atomic<bool> prompting{false};
    // Counts closed prompts: each gives the call a fresh time limit.
    std::atomic<int> promptsClosed{0};
    // libsecret reads a dismissed prompt as an empty answer (a store that "succeeded", a lookup
    // that found nothing); this tells the call it was a refusal.
    std::atomic<bool> dismissed{false};
    std::atomic<bool> abandoned{false};
    KeyringSecretStore* owner = nullptr;

    void promptChanged(bool open) {
        prompting = open;
        if (!open) {
            ++promptsClosed;
        }
        if (!abandoned && owner != nullptr) {
            owner->promptChanged(open);
        }
    }
};

// The call the calling thread is waiting for; libsecret runs its prompts within that wait.
thread_local std::shared_ptr<CallState> tCurrentCall;

// A prompt on its way: the relay tells the call when it opens and when it closes.
struct PromptRelay {
    GAsyncReadyCallback callback;
    gpointer data;
    std::shared_ptr<CallState> call;
};

}  // namespace

// A SecretService that lets the waiting call know while a prompt waits for the person.
struct OrvaneKeyringService {
    SecretService parent;
};
struct OrvaneKeyringServiceClass {
    SecretServiceClass parent_class;
};

G_DEFINE_TYPE(OrvaneKeyringService, orvane_keyring_service, SECRET_TYPE_SERVICE)

static void orvane_keyring_service_prompt_done(GObject* source, GAsyncResult* result,
                                               gpointer data) {
    std::unique_ptr<PromptRelay> relay(static_cast<PromptRelay*>(data));
    if (relay->call) {
        relay->call->promptChanged(false);
    }
    relay->callback(source, result, relay->data);
}

// The prompt's own "Completed" signal: libsecret hands on a dismissed prompt's result as if it
// were an answer (a store that "succeeded", a lookup that found nothing).
static void orvane_keyring_service_prompt_signal(GDBusProxy*, gchar*, gchar* name,
                                                 GVariant* parameters, gpointer data) {
    gboolean dismissed = FALSE;
    if (g_strcmp0(name, "Completed") == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)"))) {
        g_variant_get_child(parameters, 0, "b", &dismissed);
    }
    if (dismissed) {
        (*static_cast<std::shared_ptr<CallState>*>(data))->dismissed = true;
    }
}

static void orvane_keyring_service_prompt_async(SecretService* self, SecretPrompt* prompt,
                                                const GVariantType* returnType,
                                                GCancellable* cancellable,
                                                GAsyncReadyCallback callback, gpointer data) {
    auto* relay = new PromptRelay{callback, data, tCurrentCall};
    if (relay->call) {
        relay->call->promptChanged(true);
        g_signal_connect_data(
            prompt, "g-signal", G_CALLBACK(&orvane_keyring_service_prompt_signal),
            new std::shared_ptr<CallState>(relay->call),
            [](gpointer call, GClosure*) { delete static_cast<std::shared_ptr<CallState>*>(call); },
            GConnectFlags(0));
    }
    SECRET_SERVICE_CLASS(orvane_keyring_service_parent_class)
        ->prompt_async(self, prompt, returnType, cancellable, &orvane_keyring_service_prompt_done,
                       relay);
}

static void orvane_keyring_service_init(OrvaneKeyringService*) {}

static void orvane_keyring_service_class_init(OrvaneKeyringServiceClass* klass) {
    SECRET_SERVICE_CLASS(klass)->prompt_async = &orvane_keyring_service_prompt_async;
}

constexpr int kCleanupRounds = 64;

struct KeyringSecretStore::Connection {
    std::string schemaName;
    SecretSchema schema{};
    SecretService* service = nullptr;
    // Every call of this connection runs on this context: GIO hands the clean-up of the
    // service's signal subscriptions to the context they were made on, so it must be one that
    // is run again once the service is gone.
    GMainContext* context = g_main_context_new();
    ~Connection() {
        if (service != nullptr) {
            g_object_unref(service);
        }
        // What is ready now, and no more: a call abandoned to a silent bus may keep sources.
        for (int round = 0; round < kCleanupRounds && g_main_context_pending(context); ++round) {
            g_main_context_iteration(context, FALSE);
        }
        g_main_context_unref(context);
    }
};

namespace {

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

Error timeoutError(const char* what) {
    return Error{
        kErrorDomain, kUnreachableCode,
        std::string("The desktop keyring could not ") + what + ": it did not answer in time."};
}

// One asynchronous libsecret call, run on the connection's main context on the calling thread
// until it completes, or until it has gone `limit` without an answer while no prompt of its
// waits for the person. At the limit the call is cancelled; one that does not come back from
// the cancel soon after is left behind, and its small state is freed by its callback should
// that ever run.
class BoundedCall {
  public:
    BoundedCall(std::chrono::milliseconds limit, KeyringSecretStore* owner, GMainContext* context)
        : pending_(new Pending),
          context_(g_main_context_ref(context)),
          state_(std::make_shared<CallState>()),
          limit_(limit) {
        state_->owner = owner;
        g_main_context_push_thread_default(context_);
        tCurrentCall = state_;
    }
    ~BoundedCall() {
        tCurrentCall.reset();
        if (state_->prompting) {
            state_->promptChanged(false);  // a prompt cut off by the cancel
        }
        state_->abandoned = true;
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
    bool promptDismissed() const { return state_->dismissed; }
    static void done(GObject*, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        if (pending->abandoned) {
            delete pending;
            return;
        }
        pending->result = G_ASYNC_RESULT(g_object_ref(result));
        pending->completed = true;
    }

    // The call's result (owned by this object), or nothing when it went unanswered too long.
    GAsyncResult* wait() {
        if (runUntilDone(limit_, true)) {
            // Signals that came with the answer (a prompt's "Completed") are seen too.
            while (g_main_context_iteration(context_, FALSE)) {
            }
            return pending_->result;
        }
        g_cancellable_cancel(cancellable_);
        runUntilDone(std::chrono::milliseconds(kCancelGraceMs), false);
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

    // Runs the context until the call completes or `limit` passes; with `waitForPrompts` no
    // time counts while a prompt is open, and each closed prompt starts the limit afresh.
    bool runUntilDone(std::chrono::milliseconds limit, bool waitForPrompts) {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + limit;
        int promptsSeen = state_->promptsClosed;
        while (!pending_->completed) {
            // Prompts open and close in callbacks run by this loop, so each is seen here.
            const bool prompting = waitForPrompts && state_->prompting;
            if (waitForPrompts && state_->promptsClosed != promptsSeen) {
                promptsSeen = state_->promptsClosed;
                deadline = Clock::now() + limit;
            }
            if (prompting) {
                g_main_context_iteration(context_, TRUE);
                continue;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                break;
            }
            // Wakes the loop at the deadline should nothing else.
            GSource* timer = g_timeout_source_new(static_cast<guint>(left.count()));
            g_source_set_callback(
                timer, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(timer, context_);
            g_main_context_iteration(context_, TRUE);
            g_source_destroy(timer);
            g_source_unref(timer);
        }
        return pending_->completed;
    }

    Pending* pending_;
    GMainContext* context_;
    GCancellable* cancellable_ = g_cancellable_new();
    std::shared_ptr<CallState> state_;
    std::chrono::milliseconds limit_;
};

// Begins one call with `start`, waits for it and reads it with `finish`.
template <typename Start, typename Finish>
auto runBounded(KeyringSecretStore* owner, GMainContext* context, const char* what, Start start,
                Finish finish) -> decltype(finish(static_cast<GAsyncResult*>(nullptr))) {
    BoundedCall call(KeyringSecretStore::kCallTimeout, owner, context);
    start(call.cancellable(), call.data());
    GAsyncResult* result = call.wait();
    if (result == nullptr) {
        return timeoutError(what);
    }
    auto outcome = finish(result);
    if (call.promptDismissed()) {
        return Error{kErrorDomain, kRefusedCode,
                     std::string("The desktop keyring could not ") + what +
                         ": its unlock prompt was dismissed."};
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
    auto connection = std::make_unique<Connection>();
    connection->schemaName = std::move(schemaName);
    connection->schema.name = connection->schemaName.c_str();
    connection->schema.flags = SECRET_SCHEMA_NONE;
    connection->schema.attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    connection->schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    auto opened = runBounded(
        nullptr, connection->context, "be reached",
        [](GCancellable* cancellable, gpointer data) {
            secret_service_open(orvane_keyring_service_get_type(), nullptr,
                                SECRET_SERVICE_OPEN_SESSION, cancellable, &BoundedCall::done, data);
        },
        [](GAsyncResult* result) -> Result<SecretService*> {
            GError* raw = nullptr;
            SecretService* service = secret_service_open_finish(result, &raw);
            ErrorPtr error(raw);
            if (service == nullptr) {
                return keyringError("be reached", error.get());
            }
            return service;
        });
    if (!opened) {
        return nullptr;
    }
    connection->service = opened.value();
    // GIO's shared session-bus connection raises SIGTERM when the bus goes away; a keyring
    // that vanishes must not end the program.
    g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(opened.value())),
                                        FALSE);
    auto store = std::make_shared<KeyringSecretStore>(std::move(connection));
    // A lookup that finds nothing, or that a locked keyring refuses, still proves a Secret
    // Service answers.
    if (auto probe = store->lookup("orvane.probe"); !probe.ok() && isUnreachable(probe.error())) {
        return nullptr;
    }
    return store;
}

KeyringSecretStore::KeyringSecretStore(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

KeyringSecretStore::~KeyringSecretStore() = default;

void KeyringSecretStore::setWaitingListener(std::function<void(bool)> listener) {
    waitingListener_.set(std::move(listener));
}

void KeyringSecretStore::promptChanged(bool open) {
    if (auto listener = waitingListener_.get()) {
        (*listener)(open);
    }
}

Result<std::optional<std::string>> KeyringSecretStore::lookup(std::string_view account) {
    const std::string name(account);
    const AttributesPtr attributes = accountAttributes(name);
    SecretService* service = connection_->service;
    return runBounded(
        this, connection_->context, "be read",
        [&](GCancellable* cancellable, gpointer data) {
            secret_service_lookup(service, &connection_->schema, attributes.get(), cancellable,
                                  &BoundedCall::done, data);
        },
        [service](GAsyncResult* result) -> Result<std::optional<std::string>> {
            GError* raw = nullptr;
            ValuePtr value(secret_service_lookup_finish(service, result, &raw));
            ErrorPtr error(raw);
            if (error) {
                return keyringError("be read", error.get());
            }
            if (!value) {
                return std::optional<std::string>{};
            }
            const gchar* text = secret_value_get_text(value.get());
            return std::optional<std::string>{std::string(text != nullptr ? text : "")};
        });
}

Status KeyringSecretStore::store(std::string_view account, std::string_view label,
                                 std::string_view secret) {
    const std::string name(account), text(label);
    const AttributesPtr attributes = accountAttributes(name);
    const ValuePtr value(secret_value_new(std::string(secret).c_str(),
                                          static_cast<gssize>(secret.size()), "text/plain"));
    SecretService* service = connection_->service;
    return runBounded(
        this, connection_->context, "store the secret",
        [&](GCancellable* cancellable, gpointer data) {
            secret_service_store(service, &connection_->schema, attributes.get(),
                                 SECRET_COLLECTION_DEFAULT, text.c_str(), value.get(), cancellable,
                                 &BoundedCall::done, data);
        },
        [service](GAsyncResult* result) -> Status {
            GError* raw = nullptr;
            const gboolean stored = secret_service_store_finish(service, result, &raw);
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
    SecretService* service = connection_->service;
    return runBounded(
        this, connection_->context, "remove the secret",
        [&](GCancellable* cancellable, gpointer data) {
            secret_service_clear(service, &connection_->schema, attributes.get(), cancellable,
                                 &BoundedCall::done, data);
        },
        [service](GAsyncResult* result) -> Status {
            GError* raw = nullptr;
            secret_service_clear_finish(service, result, &raw);
            ErrorPtr error(raw);
            if (error) {
                return keyringError("remove the secret", error.get());
            }
            return success();
        });
}

}  // namespace orvane::secrets
