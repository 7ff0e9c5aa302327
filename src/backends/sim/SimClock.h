// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/Clock.h"

namespace corvel {

// Virtual time. Media time starts at 0; the absolute clock runs alongside at a fixed offset so
// code that mixes the two bases up shows it in tests.
class SimClock : public Clock {
  public:
    static constexpr double absoluteOffset = 800'000'000.0;

    double mediaTime() const override { return now_; }
    double absoluteTime() const override { return now_ + absoluteOffset; }
    void sleep(double seconds) override;

    // Only the run loop moves time forward, and never backwards.
    void setNow(double seconds);
    double now() const { return now_; }
    const std::vector<double>& sleeps() const { return sleeps_; }

  private:
    double now_ = 0.0;
    std::vector<double> sleeps_;
};

}  // namespace corvel
