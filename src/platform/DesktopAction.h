// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvel {

// The desktop's own functions that buttons and gestures drive. Each platform says how it does
// them (DesktopActions): a key chord the core presses, or a native call.
enum class DesktopAction : std::uint8_t {
    nextSpace,
    previousSpace,
    missionControl,  // every window of every application at once (an overview)
    appExpose,       // the windows of the front application
    showDesktop,
    launchpad,  // the application launcher
    playPause,
};

inline constexpr std::array<DesktopAction, 7> allDesktopActions{
    DesktopAction::nextSpace, DesktopAction::previousSpace, DesktopAction::missionControl,
    DesktopAction::appExpose, DesktopAction::showDesktop,   DesktopAction::launchpad,
    DesktopAction::playPause,
};

// For diagnostics: "nextSpace", "missionControl", ...
constexpr std::string_view desktopActionName(DesktopAction action) {
    constexpr std::array<std::string_view, 7> names{"nextSpace", "previousSpace", "missionControl",
                                                    "appExpose", "showDesktop",   "launchpad",
                                                    "playPause"};
    return names[static_cast<std::size_t>(action)];
}

}  // namespace corvel
