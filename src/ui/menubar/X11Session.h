#pragma once

#include <xcb/xcb.h>

class QWindow;

namespace corvel {

// The X server the program's windows are on, when they are on one: nothing here does anything
// under Wayland or offscreen.
class X11Session {
  public:
    // Null when the windows are not on an X server.
    static xcb_connection_t* connection();
    // XCB_ATOM_NONE when the server does not answer.
    static xcb_atom_t atom(xcb_connection_t* connection, const char* name);
    // Keeps `window` out of task bars and pagers. Before each show: the window manager forgets
    // the window's states when it is hidden.
    static void skipTaskbar(QWindow& window);
    // A compositing manager runs on the X server's default screen (it owns _NET_WM_CM_Sn), so
    // a window may be partly transparent. False without an X server.
    static bool compositing();
};

}  // namespace corvel
