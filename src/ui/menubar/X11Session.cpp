#include "ui/menubar/X11Session.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>

namespace corvel {

xcb_connection_t* X11Session::connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t X11Session::atom(xcb_connection_t* connection, const char* name) {
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A tool window alone is still listed by some task bars. Qt keeps the states it does not manage
// itself when it maps the window, so these two stay.
void X11Session::skipTaskbar(QWindow& window) {
    xcb_connection_t* x = connection();
    if (x == nullptr || window.isVisible()) return;  // a shown window's states are the WM's
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skipped{atom(x, "_NET_WM_STATE_SKIP_TASKBAR"),
                                            atom(x, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skipped[0] == XCB_ATOM_NONE || skipped[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, skipped.size(), skipped.data());
    xcb_flush(x);
}

bool X11Session::compositing() {
    xcb_connection_t* x = connection();
    if (x == nullptr) return false;
    // The default screen is the number after the display's dot (":0.1"), 0 without one.
    const char* display = std::getenv("DISPLAY");
    const char* dot = display != nullptr ? std::strrchr(display, '.') : nullptr;
    const int screen = dot != nullptr ? std::atoi(dot + 1) : 0;
    const xcb_atom_t manager = atom(x, ("_NET_WM_CM_S" + std::to_string(screen)).c_str());
    if (manager == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, manager), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace corvel
