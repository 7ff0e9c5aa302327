// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/EnumText.h"

namespace corvel {

// What a swipe in one direction runs while a gesture button is held.
enum class GestureAction {
    none,
    panScroll,
    nextSpace,
    previousSpace,
    missionControl,
    appExpose,
    showDesktop,
    launchpad,
};

template <>
struct EnumTraits<GestureAction> {
    static constexpr std::string_view name = "GestureAction";
    static constexpr std::array<EnumText<GestureAction>, 8> table{{
        {GestureAction::none, "None", "None"},
        {GestureAction::panScroll, "Pan / 2-Finger Scroll", "Pan / 2-Finger Scroll"},
        {GestureAction::nextSpace, "Next Space", "Next Space"},
        {GestureAction::previousSpace, "Previous Space", "Previous Space"},
        {GestureAction::missionControl, "Mission Control", "Mission Control"},
        {GestureAction::appExpose, "App Exposé", "App Exposé"},
        {GestureAction::showDesktop, "Show Desktop", "Show Desktop"},
        {GestureAction::launchpad, "Launchpad", "Launchpad"},
    }};
};

}  // namespace corvel
