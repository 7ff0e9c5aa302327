// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvel {

// The application a desktop says the user works in: the one under the pointer where the desktop
// can tell, else the one in focus.
struct TrackedApplication {
    // The ids Corvel's own windows carry (their desktop entries' ids): the settings window's and
    // the quick controls'.
    static constexpr std::string_view programID = "corvel";
    static constexpr std::string_view quickControlsID = "corvel-quick-controls";
    static bool isProgramID(std::string_view id) {
        return id == programID || id == quickControlsID;
    }

    // The desktop entry's id without ".desktop" ("org.gnome.Nautilus", "firefox-esr") when an
    // installed entry matches; else the raw class or app id the window gave ("XTerm").
    std::string id;
    // The entry's name in the user's language; the raw class when no entry matched.
    std::string name;
    // The entry's icon: a theme icon name or an absolute file; empty when there is none.
    std::string icon;
    // The window's process, 0 when the desktop does not say.
    std::int64_t pid = 0;
    // The window fills its screen.
    bool fullScreen = false;
    // `id` names an installed desktop entry (false: it is the window's raw class).
    bool hasDesktopEntry = false;
    // The window is one of Corvel's own (its settings window, its quick controls).
    bool isThisProgram = false;

    friend bool operator==(const TrackedApplication&, const TrackedApplication&) = default;
};

}  // namespace corvel
