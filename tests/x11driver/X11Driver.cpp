/*
 * Finds a process's window by polling the X server, then turns clicks and key chords into XTest
 * events sent over one connection. The constructor either stores a working connection and its root
 * window or leaves the connection null, and the public calls check for that before they send a
 * request. The private helpers don't check, so they may run only after a caller has. Events are
 * queued in order and each action ends with a sync, so it has reached the server by the time it
 * returns.
 */
#include "tests/x11driver/X11Driver.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

namespace orvane::testing {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB hands out replies allocated with malloc, so they must go back through free, not delete. A
// failed request gives a null reply, which the pointer holds harmlessly and callers test for.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

constexpr std::uint32_t kControlLeft = 0xffe3;

}  // namespace

X11Driver::X11Driver() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, so the error must be asked for, and the
    // failed connection still has to be released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    connection_ = connection;
    root_ = screens.data->root;
}

X11Driver::~X11Driver() {
    if (connection_) {
        xcb_disconnect(connection_);
    }
}

std::optional<xcb_window_t> X11Driver::windowOf(pid_t pid, std::chrono::milliseconds limit) {
    if (!connection_) {
        return std::nullopt;
    }
    constexpr std::string_view kPidAtom = "_NET_WM_PID";
    // The 0 makes the server create the atom if no client has used it yet, so the lookup also
    // works before the target program starts.
    const auto atom = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, kPidAtom.size(), kPidAtom.data()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The body runs before the deadline is tested, so a zero limit still gets one full scan.
    do {
        std::optional<xcb_window_t> found;
        std::uint32_t foundArea = 0;
        const auto tree =
            owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; i < count; ++i) {
            const auto property = owned(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, children[i], atom->atom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            // The length test comes first because a window without the property returns no value
            // to read. One 32-bit unit was requested, hence 4 bytes.
            if (!property || xcb_get_property_value_length(property.get()) != 4 ||
                *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) !=
                    static_cast<std::uint32_t>(pid)) {
                continue;
            }
            // A window can vanish between these requests; its replies are then null and it is
            // skipped.
            const auto attributes = owned(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
            const auto geometry = owned(xcb_get_geometry_reply(
                connection_, xcb_get_geometry(connection_, children[i]), nullptr));
            // Widening before multiplying keeps 65535 x 65535 within range. The strict comparison
            // drops zero areas and keeps the earlier of two equal windows.
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                std::uint32_t(geometry->width) * geometry->height > foundArea) {
                found = children[i];
                foundArea = std::uint32_t(geometry->width) * geometry->height;
            }
        }
        if (found) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void X11Driver::sync() {
    // The focus itself is ignored. Waiting for this reply flushes the queued requests, and the
    // server answers a connection's requests in order.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11Driver::fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
}

void X11Driver::click(xcb_window_t window, int x, int y) {
    if (!connection_) {
        return;
    }
    // The fake motion is placed relative to the root: with the window's origin at 300, 200, a
    // click at 10, 20 lands at 310, 220.
    const auto at = owned(xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window, root_, static_cast<std::int16_t>(x),
                                  static_cast<std::int16_t>(y)),
        nullptr));
    if (!at) {
        return;
    }
    // Button events carry no position of their own and act where the pointer is, so the motion
    // must go first. Detail 0 marks its coordinates as absolute.
    fake(XCB_MOTION_NOTIFY, 0, at->dst_x, at->dst_y);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    sync();
}

std::optional<xcb_keycode_t> X11Driver::keycodeOf(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int codes = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = owned(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(codes)),
        nullptr));
    if (!mapping) {
        return std::nullopt;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // The symbols form one flat table, a row per keycode. With a minimum keycode of 8 and 7
    // symbols per code, index 15 is row 2, column 1, giving keycode 10. The lowest matching
    // keycode wins, whichever column matched.
    for (int code = 0; code < codes; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (symbols[code * perCode + column] == keysym) {
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
    }
    return std::nullopt;
}

void X11Driver::pressControlAnd(std::uint32_t keysym) {
    if (!connection_) {
        return;
    }
    // Both keys are resolved before any event is sent, so an unmapped key can't leave Control held
    // down.
    const auto control = keycodeOf(kControlLeft);
    const auto key = keycodeOf(keysym);
    if (!control || !key) {
        return;
    }
    fake(XCB_KEY_PRESS, *control);
    fake(XCB_KEY_PRESS, *key);
    fake(XCB_KEY_RELEASE, *key);
    fake(XCB_KEY_RELEASE, *control);
    sync();
}

}  // namespace orvane::testing
