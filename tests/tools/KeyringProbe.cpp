// Asks the desktop keyring, in a process of its own (libsecret and GIO keep one bus connection
// per process), and prints what came of it. The keyring tests run it against buses and keyrings
// of their making.
//   keyring_probe          connects: "keyring <seconds>" or "no keyring <seconds>"
//   keyring_probe locked   stores a secret, locks the default collection, stores again and
//                          prints "stored", "refused" or "unreachable", then what it reads back
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/secrets/KeyringSecretStore.h"

using orvane::secrets::KeyringSecretStore;

namespace {

int connectOnce() {
    const auto start = std::chrono::steady_clock::now();
    auto store = KeyringSecretStore::connect("org.orvane.test.Probe");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s %.1f\n", store ? "keyring" : "no keyring", took.count());
    return 0;
}

int storeWhileLocked() {
    auto store = KeyringSecretStore::connect("org.orvane.test.Probe");
    if (!store || !store->store("locked", "Orvane test", "before").ok()) {
        return 1;
    }
    if (std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                    "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                    "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null") != 0) {
        return 1;
    }
    const auto refused = store->store("locked", "Orvane test", "after");
    std::printf("%s\n", refused.ok()                                      ? "stored"
                        : orvane::secrets::isUnreachable(refused.error()) ? "unreachable"
                                                                          : "refused");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return argc > 1 && std::string(argv[1]) == "locked" ? storeWhileLocked() : connectOnce();
}
