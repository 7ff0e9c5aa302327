// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

enum class ScrollFrameOutcome {
    moving,   // keep the clock running
    settled,  // both axes are at rest: the clock pauses
};

// Receives the frames of a ScrollFrameClock: the scroll engine, which steps its axes and its
// session and posts the resulting events.
class ScrollFrameHandler {
  public:
    virtual ~ScrollFrameHandler() = default;
    // One frame: `deltaTimeSeconds` (0 < dt <= 0.05) since the previous one, to be shown at
    // `frameTimeSeconds` on the media clock. The handler may stop or restart the clock from here.
    virtual ScrollFrameOutcome handleScrollFrame(double deltaTimeSeconds,
                                                 double frameTimeSeconds) = 0;
};

}  // namespace corvel
