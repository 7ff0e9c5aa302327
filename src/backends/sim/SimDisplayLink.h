// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimRunLoop.h"
#include "platform/DisplayLink.h"
#include "platform/Screen.h"
#include "platform/Timer.h"

namespace corvel {

// A display link on virtual time. Its screen refreshes at instants n / rate (rate = the screen's
// maximum frame rate); while unpaused the link fires at each of them and reports the following
// instant as the target timestamp, the time the frame being prepared will be shown. Only the next
// firing is ever scheduled: pausing or invalidating withdraws it (the run loop drops it unrun), and
// a link paused from its own frame schedules nothing at all.
class SimDisplayLink : public DisplayLink, public std::enable_shared_from_this<SimDisplayLink> {
  public:
    SimDisplayLink(SimClock& clock, SimRunLoop& runLoop, const Screen& screen,
                   std::shared_ptr<DisplayLinkTarget> target);
    ~SimDisplayLink() override;
    SimDisplayLink(const SimDisplayLink&) = delete;
    SimDisplayLink& operator=(const SimDisplayLink&) = delete;

    void setPreferredFrameRateRange(FrameRateRange range) override { range_ = range; }
    FrameRateRange preferredFrameRateRange() const override { return range_; }
    void setPaused(bool paused) override;
    bool isPaused() const override { return paused_; }
    void invalidate() override;
    bool isValid() const override { return valid_; }
    double targetTimestamp() const override { return targetTimestamp_; }

    const Screen& screen() const { return screen_; }
    double framesPerSecond() const { return framesPerSecond_; }
    int fireCount() const { return fireCount_; }
    bool hasTarget() const { return static_cast<bool>(target_); }

  private:
    void scheduleFrame(std::int64_t frame);
    void cancelPendingFrame();
    void fire(std::int64_t frame);
    double frameTime(std::int64_t frame) const;

    SimClock& clock_;
    SimRunLoop& runLoop_;
    Screen screen_;
    double framesPerSecond_;
    std::shared_ptr<DisplayLinkTarget> target_;
    FrameRateRange range_;
    bool paused_ = true;
    bool valid_ = true;
    double targetTimestamp_ = 0.0;
    int fireCount_ = 0;
    std::shared_ptr<Timer> pending_;
};

}  // namespace corvel
