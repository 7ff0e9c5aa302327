// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/GestureAction.h"

namespace corvel {

// The four swipe actions of one gesture button.
struct ButtonGestureActions {
    GestureAction swipeLeftAction = GestureAction::previousSpace;
    GestureAction swipeRightAction = GestureAction::nextSpace;
    GestureAction swipeUpAction = GestureAction::missionControl;
    GestureAction swipeDownAction = GestureAction::appExpose;

    // Left previous space, right next space, up Mission Control, down App Exposé.
    static constexpr ButtonGestureActions standardSwipeSet() { return {}; }

    bool operator==(const ButtonGestureActions&) const = default;
};

}  // namespace corvel
