#include "platform/secrets/KeyringSecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace orvane::secrets {

struct KeyringSecretStore::Schema {
    std::string name;
    SecretSchema value{};
};

namespace {

constexpr const char* kAccountAttribute = "account";

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct PasswordFree {
    void operator()(gchar* password) const { secret_password_free(password); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

Error keyringError(const char* what, const GError* error) {
    std::string description = std::string("The desktop keyring could not ") + what + ".";
    if (error != nullptr && error->message != nullptr) {
        description += std::string(" ") + error->message;
    }
    return Error{kErrorDomain, error != nullptr ? error->code : -1, std::move(description)};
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
    // A lookup that finds nothing still proves a Secret Service answers.
    if (!store->lookup("orvane.probe").ok()) {
        return nullptr;
    }
    return store;
}

KeyringSecretStore::KeyringSecretStore(std::unique_ptr<Schema> schema)
    : schema_(std::move(schema)) {}

KeyringSecretStore::~KeyringSecretStore() = default;

Result<std::optional<std::string>> KeyringSecretStore::lookup(std::string_view account) {
    const std::string name(account);
    GError* raw = nullptr;
    PasswordPtr password(secret_password_lookup_sync(&schema_->value, nullptr, &raw,
                                                     kAccountAttribute, name.c_str(), nullptr));
    ErrorPtr error(raw);
    if (error) {
        return keyringError("be read", error.get());
    }
    if (!password) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{std::string(password.get())};
}

Status KeyringSecretStore::store(std::string_view account, std::string_view label,
                                 std::string_view secret) {
    const std::string name(account), text(label), value(secret);
    GError* raw = nullptr;
    const gboolean stored = secret_password_store_sync(&schema_->value, SECRET_COLLECTION_DEFAULT,
                                                       text.c_str(), value.c_str(), nullptr, &raw,
                                                       kAccountAttribute, name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (!stored || error) {
        return keyringError("store the secret", error.get());
    }
    return success();
}

Status KeyringSecretStore::remove(std::string_view account) {
    const std::string name(account);
    GError* raw = nullptr;
    secret_password_clear_sync(&schema_->value, nullptr, &raw, kAccountAttribute, name.c_str(),
                               nullptr);
    ErrorPtr error(raw);
    if (error) {
        return keyringError("remove the secret", error.get());
    }
    return success();
}

}  // namespace orvane::secrets
