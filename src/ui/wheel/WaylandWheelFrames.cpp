// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel/WaylandWheelFrames.h"

#include <cmath>
#include <cstdlib>

namespace corvel {

void WaylandWheelFrames::axis(std::uint32_t axis, double value) {
    if (axis >= axes_.size()) return;
    axes_[axis].value += value;
    axes_[axis].moved = true;
}

void WaylandWheelFrames::discrete(std::uint32_t axis, std::int32_t steps) {
    if (axis >= axes_.size()) return;
    axes_[axis].steps += steps;
    axes_[axis].moved = true;
}

void WaylandWheelFrames::value120(std::uint32_t axis, std::int32_t value120) {
    if (axis >= axes_.size()) return;
    axes_[axis].value120 += value120;
    axes_[axis].moved = true;
}

double WaylandWheelFrames::read(const Axis& axis, bool pixels) {
    // wl_pointer counts down and right as positive; the list, as Qt, up and left.
    if (pixels) return -axis.value;
    if (axis.value120 != 0) {
        // A whole notch or more says its measure precisely enough; a smaller count, where the
        // value is a fixed-point fraction of a few units, would not.
        if (std::abs(axis.value120) >= 120 && axis.value != 0)
            unitsPerNotch_ = std::abs(axis.value * 120.0 / axis.value120);
        return -axis.value120 / 120.0;
    }
    if (axis.steps != 0) {
        if (axis.value != 0) unitsPerNotch_ = std::abs(axis.value / axis.steps);
        return -static_cast<double>(axis.steps);
    }
    return -axis.value / unitsPerNotch_;
}

std::optional<WheelMotion> WaylandWheelFrames::frame() {
    const bool pixels = source_ == fingerSource || source_ == continuousSource;
    std::optional<WheelMotion> motion;
    for (std::uint32_t number = 0; number < axes_.size(); ++number) {
        const Axis& axis = axes_[number];
        if (!axis.moved) continue;
        const double delta = read(axis, pixels);
        if (delta == 0) continue;
        if (!motion) motion.emplace();
        double& target = number == verticalAxis ? (pixels ? motion->pixelsY : motion->notchesY)
                                                : (pixels ? motion->pixelsX : motion->notchesX);
        target = delta;
    }
    axes_ = {};
    source_ = wheelSource;
    return motion;
}

}  // namespace corvel
