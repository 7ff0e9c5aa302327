// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <xcb/xcb.h>
#include <QByteArray>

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
    // Names `window` by `instance` in its WM_CLASS, keeping the class the program's windows
    // share: window managers tell windows of one program apart by it (rules, desktop entries).
    // Before the window is shown.
    static void setInstanceName(QWindow& window, const QByteArray& instance);
    // A compositing manager runs on the X server's default screen (it owns _NET_WM_CM_Sn), so
    // a window may be partly transparent. False without an X server.
    static bool compositing();
    // Whether the window manager lists `hint` among what it supports (_NET_SUPPORTED).
    static bool supports(xcb_connection_t* connection, const char* hint);
    // Asks the window manager to bring `window` forward (_NET_ACTIVE_WINDOW) on behalf of the
    // launch that handed over `startupId`, whose time (its "_TIME" part) weighs against focus
    // stealing, and tells the launcher that launch is over. A window on another desktop is
    // moved to the current one first: the user asked for it here, and window managers do not
    // switch desktops for an application's request.
    static void activate(QWindow& window, const QByteArray& startupId);
    // The timestamp in a startup id ("…_TIME12345"); 0 (the current time) without one.
    static std::uint32_t startupTime(const QByteArray& startupId);
};

}  // namespace corvel
