#pragma once
// The X server connection Qt holds, for the few window manager requests Qt has no call for.
// GUI thread only.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace orvane::shell {

// Null when the application does not run on X11.
xcb_connection_t* x11Connection();

// A reply of xcb, which the caller frees.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The atom named `name` (made if the server has none yet); XCB_ATOM_NONE when the server does not
// reply.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);

}  // namespace orvane::shell
