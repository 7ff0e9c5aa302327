// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TrayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "backends/linux/LinuxSetupProbe.h"

namespace corvel::desktop {
namespace {

// The owner of the default screen's tray selection, on a connection of its own.
std::optional<bool> xembedTray() {
    // None means "could not ask", which now() treats differently from false, "asked and found no
    // tray".
    if (std::getenv("DISPLAY") == nullptr) return std::nullopt;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, and that object too has to be given to
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    // Each screen has a tray selection of its own: screen 0 asks for _NET_SYSTEM_TRAY_S0.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    bool owned = false;
    if (atom != nullptr) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

}  // namespace

std::optional<bool> TrayProbe::now() {
    const auto watcher = LinuxSetupProbe::statusNotifierHost();
    if (watcher == true) return true;
    // This tests whether the X server could be asked, not what it said: a held false is returned
    // as well. Only without an X answer does the watcher's own result stand, false or none.
    if (const auto xembed = xembedTray()) return xembed;
    return watcher;
}

}  // namespace corvel::desktop
