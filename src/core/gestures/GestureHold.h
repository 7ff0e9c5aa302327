// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "models/ButtonGestureActions.h"
#include "models/GestureAction.h"
#include "platform/Clock.h"
#include "platform/MouseID.h"
#include "platform/Point.h"

namespace corvel {

struct DeviceProfile;

// One hold of a gesture button, from the accepted press to its release: the stage it has
// reached and everything taken for it at the press. A plain value, like ScrollSession:
// GestureManager keeps one, decides every change of stage in one place
// (GestureManager::advanceHold), and replaces it whole when a hold begins or ends, so nothing
// of one hold is left over for the next.
//
// Points are global display points (y grows downward); times are absolute-clock seconds.
struct GestureHold {
    enum class Stage {
        idle,      // no gesture button is held
        tracking,  // held, nothing decided yet
        executed,  // a space step ran during the hold
        prepared,  // `preparedAction` runs once the button is released
        pan,       // pointer movement scrolls
    };

    // What can happen to a hold. Movements are told apart by movementInput().
    enum class Input {
        press,                   // an accepted press of a gesture button, in any stage
        movementBelowThreshold,  // 24 points or less from the press point
        movementOverThreshold,   // more than 24 points from the press point
        movementAfterHoldDelay,  // any movement once the hold delay has passed, with hold-to-pan
        release,                 // the release of the tracked button
        stop,
    };

    // The action a movement chose: the direction's own, and whether it was horizontal.
    struct Direction {
        GestureAction action;
        bool horizontal;
    };

    // Squared travel a gesture needs: more than 24 points from the press.
    static constexpr double thresholdSquared = 576.0;

    Stage stage = Stage::idle;
    std::int64_t button = 0;
    // The mouse whose button is held; its profile gave everything below.
    std::optional<MouseID> device;
    Point startPoint;        // the pointer at the press
    double pressTime = 0.0;  // seconds
    ButtonGestureActions actions = ButtonGestureActions::standardSwipeSet();
    bool holdToPanEnabled = false;
    // The pan settings in force, taken from the profile at the press and clamped. An idle hold
    // holds the defaults.
    double holdDelay = 0.18;  // seconds
    double panSensitivity = 2.35;
    double panInertiaDuration = 0.62;  // 0...1
    // What the prepared stage runs after the release.
    GestureAction preparedAction = GestureAction::none;

    // The hold of `buttonNumber` pressed on `device` at `location` at time `now`, in the
    // tracking stage, with the profile's settings for it.
    static GestureHold pressed(const DeviceProfile& profile, std::int64_t buttonNumber,
                               const std::optional<MouseID>& device, Point location, double now);

    bool isHeld() const { return stage != Stage::idle; }
    // During this hold a gesture was executed or prepared, or pan mode began: the button's own
    // action must not run.
    bool hasTriggeredGesture() const {
        return stage == Stage::executed || stage == Stage::prepared || stage == Stage::pan;
    }

    // What a movement to `location` is to this hold. The hold delay counts first: once it has
    // passed, any movement at all is one. Runs for every movement of a hold: reads the clock
    // only while hold-to-pan is on, and takes no square root.
    Input movementInput(Point location, const Clock& clock) const {
        if (holdToPanEnabled && clock.absoluteTime() - pressTime >= holdDelay) {
            return Input::movementAfterHoldDelay;
        }
        const double dx = location.x - startPoint.x;
        const double dy = location.y - startPoint.y;
        return dx * dx + dy * dy > thresholdSquared ? Input::movementOverThreshold
                                                    : Input::movementBelowThreshold;
    }
    // The action of the direction from the press point to `location`. Equal magnitudes count as
    // vertical; y grows downward, so moving down the screen selects the swipe-up action.
    Direction directionTo(Point location) const;
};

}  // namespace corvel
