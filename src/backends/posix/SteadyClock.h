// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

namespace corvel {

// The real clocks: media time from the monotonic clock (seconds since an arbitrary start),
// absolute time from the wall clock (seconds since 2001-01-01 UTC, the reference date of the
// program's absolute time base).
class SteadyClock : public Clock {
  public:
    double mediaTime() const override;
    double absoluteTime() const override;
    void sleep(double seconds) override;
};

}  // namespace corvel
