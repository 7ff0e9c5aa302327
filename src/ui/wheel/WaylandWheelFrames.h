// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/wheel/WheelMotion.h"

namespace corvel {

// The wheel as one wl_pointer tells it, frame by frame, turned into notches without rounding.
// A frame's axis value is in the compositor's own units (15 a notch on wlroots and KWin, 10 on
// mutter), so the notch is learned from the frames that say how many notches they hold: the
// high-resolution count (axis_value120, seat version 8 on) is taken as it is, a whole-notch
// count (axis_discrete) as it is and as the measure of a notch, and a value alone in the last
// measure learned. Touchpads (finger, continuous) move in pixels. Frames are what the
// compositor sent, event by event; `frame()` ends one.
class WaylandWheelFrames {
  public:
    // Until a frame with a whole notch says otherwise: libinput's 15 degrees, which wlroots,
    // KWin and Weston pass on as they are.
    static constexpr double defaultUnitsPerNotch = 15.0;

    // wl_pointer's numbers.
    static constexpr std::uint32_t verticalAxis = 0;
    static constexpr std::uint32_t horizontalAxis = 1;
    static constexpr std::uint32_t wheelSource = 0;
    static constexpr std::uint32_t fingerSource = 1;
    static constexpr std::uint32_t continuousSource = 2;
    static constexpr std::uint32_t wheelTiltSource = 3;

    void source(std::uint32_t source) { source_ = source; }
    void axis(std::uint32_t axis, double value);
    void discrete(std::uint32_t axis, std::int32_t steps);
    void value120(std::uint32_t axis, std::int32_t value120);
    // The end of a frame: what it moved, or nothing when it moved nothing (a stop alone, an
    // axis this list does not know).
    std::optional<WheelMotion> frame();

    double unitsPerNotch() const { return unitsPerNotch_; }

  private:
    struct Axis {
        double value = 0;
        std::int32_t steps = 0;
        std::int32_t value120 = 0;
        bool moved = false;
    };

    // Positive toward the top or the left, in notches or pixels.
    double read(const Axis& axis, bool pixels);

    std::array<Axis, 2> axes_{};
    std::uint32_t source_ = wheelSource;
    double unitsPerNotch_ = defaultUnitsPerNotch;
};

}  // namespace corvel
