// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/UserMessage.h"

namespace corvel {

// How the program learns which application is in use on this desktop, and whether it works.
struct TrackerStatus {
    enum class Integration {
        none,        // no door on this desktop (reason says why)
        x11,         // the X server: the window under the pointer
        kwin,        // KDE Plasma: our KWin script
        gnomeShell,  // GNOME: our Shell extension
        wlroots,     // sway, Hyprland, river…: the foreign-toplevel protocol
    };
    enum class State {
        tracking,           // reports arrive (there may be no application at the moment)
        connecting,         // being set up; nothing known yet
        unavailable,        // nothing can be known here (reason)
        extensionMissing,   // GNOME: our extension is not where the Shell looks for it
        extensionDisabled,  // GNOME: installed but not enabled (enableCommand enables it)
        extensionFailed,    // GNOME: the Shell could not run it (reason)
    };

    Integration integration = Integration::none;
    State state = State::unavailable;
    // Why, in the program's words; empty while tracking.
    UserMessage reason;
    // GNOME: the command that enables our extension for this Shell ("gnome-extensions enable …").
    std::string enableCommand;

    bool tracking() const { return state == State::tracking; }
    friend bool operator==(const TrackerStatus&, const TrackerStatus&) = default;
};

}  // namespace corvel
