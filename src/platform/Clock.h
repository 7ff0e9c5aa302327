// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// Seconds on the two time bases the program uses: the media clock for the scroll engine and
// the absolute clock for gestures.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double mediaTime() const = 0;
    virtual double absoluteTime() const = 0;
    // Blocks the calling (main) thread; run-loop work falls due but runs only afterwards.
    virtual void sleep(double seconds) = 0;
};

}  // namespace corvel
