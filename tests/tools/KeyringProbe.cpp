// Connects to the desktop keyring once, in a process of its own (libsecret and GIO keep one bus
// connection per process), and prints what came of it: "keyring" or "no keyring", then the
// seconds it took. The keyring tests run it against buses of their making.
#include <chrono>
#include <cstdio>

#include "platform/secrets/KeyringSecretStore.h"

int main() {
    const auto start = std::chrono::steady_clock::now();
    auto store = orvane::secrets::KeyringSecretStore::connect("org.orvane.test.Probe");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s %.1f\n", store ? "keyring" : "no keyring", took.count());
    return 0;
}
