#pragma once
// Drives another program's windows on the X server of $DISPLAY as a person would: real pointer
// and key events through the XTest extension, so the program sees what a user's input gives.
// For tests and benchmarks that run the real program under Xvfb. One thread at a time.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace orvane::testing {

class X11Driver {
  public:
    X11Driver();
    X11Driver(const X11Driver&) = delete;
    X11Driver& operator=(const X11Driver&) = delete;
    ~X11Driver();

    bool connected() const { return connection_ != nullptr; }

    // The largest mapped top-level window of process `pid`, waiting for it up to `limit`.
    std::optional<xcb_window_t> windowOf(pid_t pid, std::chrono::milliseconds limit);
    // A press and release of the first button at `x`, `y` inside `window`.
    void click(xcb_window_t window, int x, int y);
    // Ctrl plus the key that types `keysym` (a Latin-1 key symbol such as 's').
    void pressControlAnd(std::uint32_t keysym);

  private:
    std::optional<xcb_keycode_t> keycodeOf(std::uint32_t keysym);
    // Waits until the server has handled every request sent.
    void sync();
    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

}  // namespace orvane::testing
