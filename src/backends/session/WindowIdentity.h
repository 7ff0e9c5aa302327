// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvel {

// What a desktop says of a window, before it is matched to an installed application.
struct WindowIdentity {
    // Desktop entry ids the desktop or the window itself names, best first, with or without
    // ".desktop": GNOME's app id, KWin's desktop file name, GTK's application id, KDE's
    // _KDE_NET_WM_DESKTOP_FILE.
    std::vector<std::string> desktopIds;
    // A Wayland app id: an entry's id by convention, a class by habit.
    std::string appId;
    // X11's WM_CLASS: its class ("XTerm") and instance ("xterm"); KWin's resourceClass and
    // resourceName.
    std::string wmClass;
    std::string wmInstance;
    // The Flatpak application, where the desktop knows it; else read from the process.
    std::string flatpakId;
    std::int64_t pid = 0;
    bool fullScreen = false;

    // The window can be told apart: it named anything at all.
    bool known() const {
        return !appId.empty() || !wmClass.empty() || !wmInstance.empty() || !flatpakId.empty() ||
               !desktopIds.empty();
    }
    friend bool operator==(const WindowIdentity&, const WindowIdentity&) = default;
};

}  // namespace corvel
