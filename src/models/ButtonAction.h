// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/EnumText.h"

namespace corvel {

// What a press of the middle or an extra button does.
enum class ButtonAction {
    systemDefault,
    disabled,
    back,
    forward,
    missionControl,
    appExpose,
    playPause,
    customShortcut,
};

template <>
struct EnumTraits<ButtonAction> {
    static constexpr std::string_view name = "ButtonAction";
    static constexpr std::array<EnumText<ButtonAction>, 8> table{{
        {ButtonAction::systemDefault, "System Default", "System Default"},
        {ButtonAction::disabled, "Disabled", "Disabled"},
        {ButtonAction::back, "Back", "Back"},
        {ButtonAction::forward, "Forward", "Forward"},
        {ButtonAction::missionControl, "Mission Control", "Mission Control"},
        {ButtonAction::appExpose, "App Exposé", "App Exposé"},
        {ButtonAction::playPause, "Play/Pause", "Play/Pause"},
        {ButtonAction::customShortcut, "Custom Shortcut", "Custom Shortcut"},
    }};
};

}  // namespace corvel
