// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gestures/GestureHold.h"

#include <cmath>

#include "models/DeviceProfile.h"

namespace corvel {

GestureHold GestureHold::pressed(const DeviceProfile& profile, std::int64_t buttonNumber,
                                 const std::optional<MouseID>& device, Point location, double now) {
    GestureHold hold;
    hold.stage = Stage::tracking;
    hold.button = buttonNumber;
    hold.device = device;
    hold.startPoint = location;
    hold.pressTime = now;
    const auto actions = profile.gestureActionsByButton.find(static_cast<int>(buttonNumber));
    if (actions != profile.gestureActionsByButton.end()) hold.actions = actions->second;
    hold.holdToPanEnabled = profile.holdToPanEnabled;
    hold.holdDelay = DeviceProfile::holdToPanDelayRange.clamp(profile.holdToPanDelay);
    hold.panSensitivity = DeviceProfile::panSensitivityRange.clamp(profile.panSensitivity);
    hold.panInertiaDuration =
        DeviceProfile::panInertiaDurationRange.clamp(profile.panInertiaDuration);
    return hold;
}

GestureHold::Direction GestureHold::directionTo(Point location) const {
    const double dx = location.x - startPoint.x;
    const double dy = location.y - startPoint.y;
    if (std::abs(dx) > std::abs(dy)) {
        return {dx > 0 ? actions.swipeRightAction : actions.swipeLeftAction, true};
    }
    return {dy > 0 ? actions.swipeUpAction : actions.swipeDownAction, false};
}

}  // namespace corvel
