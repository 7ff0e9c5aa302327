// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/scroll/ScrollSessionEvent.h"
#include "platform/Point.h"

namespace corvel {

// Turns the per-frame pixels of a glide into a phased stream that looks like a trackpad gesture
// with inertia: began/changed while wheel input keeps coming, then, once none has come for
// `inputGapSeconds`, ended followed by momentum begin/continue/end. A plain value updated in
// place; every call returns the events to post, in order, before anything else is done with it.
struct ScrollSession {
    enum class Stage { idle, scrolling, momentum };

    // Input this long after the previous one (or a frame this long after it) ends the gesture.
    static constexpr double inputGapSeconds = 0.14;

    struct InputResult {
        ScrollSessionEvents events;  // the closing event of the previous gesture, if owed
        // The pointer moved since the previous gesture began: the glide still under way belongs
        // to another place and should be dropped.
        bool interruptsMotion = false;
    };

    Stage stage = Stage::idle;
    // Whether motion has been produced in the current stage: picks the first or the following
    // phase, and whether a closing event is owed.
    bool hasEmitted = false;
    Point location;  // where the current session began
    std::uint64_t flags = 0;
    double lastInputTime = 0.0;  // seconds, media clock

    InputResult receiveInput(double timeSeconds, Point inputLocation, std::uint64_t inputFlags);
    ScrollSessionEvents advance(std::int32_t pointY, std::int32_t pointX, double timeSeconds);
    // The closing event, if one is owed (cancelled or ended in the gesture, momentum end in
    // momentum); the session is idle afterwards whatever its stage was.
    ScrollSessionEvents finish(bool cancelled);

    bool operator==(const ScrollSession&) const = default;
};

}  // namespace corvel
