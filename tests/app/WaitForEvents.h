#pragma once
// Runs Qt's event loop until a condition holds or a time has passed, for tests whose windows
// wait on another process (an X server, a window manager, a tray host). Test threads only.

#include <QCoreApplication>
#include <chrono>
#include <functional>

#include "tests/support/BecomesTrue.h"

namespace orvane::testing {

// Returns `done()` once it holds, or once `ms` have passed; the events are handled before each
// look.
inline bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    return becomesTrue(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        std::chrono::milliseconds(ms));
}

}  // namespace orvane::testing
