#pragma once
// The private Secret Service that scripts/test starts (a D-Bus session bus with
// gnome-keyring-daemon). KEYRING_OR_SKIP() skips a test when it is absent, or fails it under
// ORVANE_REQUIRE_SERVICES=1. Tests never reach the user's own keyring: without the private
// services' environment they do not run.

#include <cstdlib>
#include <string>

#include "tests/support/ServiceOrSkip.h"

#define KEYRING_OR_SKIP() \
    ORVANE_SERVICE_OR_SKIP(::orvane::testing::privateKeyringAvailable(), "private Secret Service")

namespace orvane::testing {

inline bool privateKeyringAvailable() {
    const char* services = std::getenv("ORVANE_TEST_SERVICES_DIR");
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return services != nullptr && *services != '\0' && bus != nullptr && *bus != '\0';
}

}  // namespace orvane::testing
