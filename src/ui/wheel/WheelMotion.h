// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// How far one frame of wheel input moved, as read from the window system without rounding:
// a wheel in notches (fractions of one from a high-resolution wheel or a smoothed glide), a
// touchpad in pixels. Positive toward the top and the left, as Qt's wheel deltas are.
struct WheelMotion {
    double notchesX = 0;
    double notchesY = 0;
    double pixelsX = 0;
    double pixelsY = 0;

    bool operator==(const WheelMotion&) const = default;
};

}  // namespace corvel
