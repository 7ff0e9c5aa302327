// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// What the release of an extra button meant for gestures. Both flags are false when the
// released button is not the gesture button being tracked.
struct ButtonUpOutcome {
    // The released button is the tracked gesture button: the caller swallows the release.
    bool isGestureButton = false;
    // During this hold a gesture was prepared or executed, or pan mode began: the caller does
    // not perform the button's own action.
    bool didTriggerGesture = false;

    friend constexpr bool operator==(const ButtonUpOutcome&, const ButtonUpOutcome&) = default;
};

}  // namespace corvel
