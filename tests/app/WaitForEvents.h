#pragma once
// Runs Qt's event loop until a condition holds or a time has passed, for tests whose windows
// wait on another process (an X server, a window manager, a tray host). Test threads only.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace orvane::testing {

// Returns `done()` once it holds, or once `ms` have passed.
inline bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        if (done()) {
            return true;
        }
        QThread::msleep(10);  // the other process's turn
    }
    return done();
}

}  // namespace orvane::testing
