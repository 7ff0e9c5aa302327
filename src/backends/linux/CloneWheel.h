// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>

namespace corvel {

// The wheels of one clone as the desktop reads them. No application reads a clone: the
// compositor (or X11's input driver) does, through libinput, which holds a wheel's
// high-resolution units from rest until 60 have gathered and then sends them as one event. A
// wheel is at rest when it has sent nothing for 0.5 s, and again whenever its direction changes
// (up, down, left and right are four directions, both wheels counted together). Left alone,
// every glide would reach applications only after its first four or five frames, in one jump.
//
// So a frame that finds the wheel at rest carries at least 60 units, and the frames after it
// are shortened by what it carried early, until the clone is back on the engine's own path:
// the clone is always where the engine is, or 60 units into the glide, whichever is further,
// and over a glide it sends exactly the units the engine sent. A glide shorter than that
// leaves the rest to be taken from the next one in its direction; a reversal settles it at once
// (what went early in one direction counts against the frames of the other, which are never
// made larger than 60 units or their own size for it).
//
// Whenever the units sent on a wheel add up to a whole notch, that notch goes out as a classic
// wheel step in the same frame, as the kernel's HID driver reports a high-resolution wheel, so
// clients that only read classic steps still scroll.
class CloneWheel {
  public:
    // Libinput's rule: what a wheel at rest must gather before anything is sent, and how long
    // without a wheel event puts a wheel at rest.
    static constexpr std::int32_t unitsFromRest = 60;
    static constexpr double restAfterSeconds = 0.5;
    // Libinput times the wait by the kernel's stamps of the frames, taken a moment after the
    // time a frame is sent with; a frame this close to the end of the wait counts as after it.
    static constexpr double restMarginSeconds = 0.02;

    // One frame's values, in the kernel's signs (positive: up, right); zero means not sent.
    struct Frame {
        std::int32_t wheelHiRes = 0;
        std::int32_t wheel = 0;
        std::int32_t hwheelHiRes = 0;
        std::int32_t hwheel = 0;

        bool empty() const { return wheelHiRes == 0 && hwheelHiRes == 0; }
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // The engine's units of one frame (kernel signs) and when the frame is sent, in seconds on
    // the clock the kernel stamps the clone's events with; returns what the clone sends. The
    // frames are written in this order: vertical units, vertical step, horizontal units,
    // horizontal step.
    Frame send(std::int32_t vertical, std::int32_t horizontal, double now);

  private:
    enum class Direction : std::uint8_t { none, up, down, left, right };
    struct Axis {
        std::int64_t ahead = 0;        // units sent beyond the engine's, signed
        std::int32_t towardNotch = 0;  // units sent since the last classic step
    };
    static std::int32_t catchUp(const Axis& axis, std::int32_t units);
    static std::int32_t classicSteps(Axis& axis, std::int32_t sent);

    Axis vertical_;
    Axis horizontal_;
    double lastSentAt_ = -std::numeric_limits<double>::infinity();
    Direction direction_ = Direction::none;
};

}  // namespace corvel
