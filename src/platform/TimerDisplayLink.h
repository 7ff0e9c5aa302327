// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/DisplayLink.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {

// A display link stand-in for systems that give no per-screen frame callback: a repeating
// timer at the screen's refresh rate on a run loop. Paused, it schedules nothing.
class TimerDisplayLink : public DisplayLink, public std::enable_shared_from_this<TimerDisplayLink> {
  public:
    TimerDisplayLink(RunLoop& runLoop, int framesPerSecond,
                     std::shared_ptr<DisplayLinkTarget> target);
    ~TimerDisplayLink() override;

    void setPreferredFrameRateRange(FrameRateRange range) override { range_ = range; }
    FrameRateRange preferredFrameRateRange() const override { return range_; }
    void setPaused(bool paused) override;
    bool isPaused() const override { return paused_; }
    void invalidate() override;
    bool isValid() const override { return valid_; }
    double targetTimestamp() const override { return targetTimestamp_; }

  private:
    void tick();

    RunLoop& runLoop_;
    double interval_;
    std::shared_ptr<DisplayLinkTarget> target_;
    std::shared_ptr<Timer> timer_;
    FrameRateRange range_;
    double targetTimestamp_ = 0.0;
    bool paused_ = true;
    bool valid_ = true;
};

}  // namespace corvel
