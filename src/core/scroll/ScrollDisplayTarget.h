// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <utility>

#include "platform/DisplayLink.h"

namespace corvel {

class ScrollFrameClock;

// What the display link holds: it forwards each frame to the clock, which it refers to weakly, so
// a link never keeps the clock (or the engine behind it) alive and a frame arriving after the
// clock is gone does nothing.
class ScrollDisplayTarget : public DisplayLinkTarget {
  public:
    explicit ScrollDisplayTarget(std::weak_ptr<ScrollFrameClock> clock)
        : clock_(std::move(clock)) {}

    void advance(DisplayLink& link) override;

  private:
    std::weak_ptr<ScrollFrameClock> clock_;
};

}  // namespace corvel
