// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TimerDisplayLink.h"

#include <algorithm>

namespace corvel {

TimerDisplayLink::TimerDisplayLink(RunLoop& runLoop, int framesPerSecond,
                                   std::shared_ptr<DisplayLinkTarget> target)
    : runLoop_(runLoop),
      interval_(1.0 / std::max(1, framesPerSecond)),
      target_(std::move(target)) {}

TimerDisplayLink::~TimerDisplayLink() {
    if (timer_) timer_->invalidate();
}

void TimerDisplayLink::setPaused(bool paused) {
    if (!valid_ || paused == paused_) return;
    paused_ = paused;
    if (paused) {
        if (timer_) timer_->invalidate();
        timer_.reset();
        return;
    }
    timer_ = runLoop_.scheduleTimer(interval_, true, RunLoop::Mode::commonModes,
                                    [weakSelf = weak_from_this()] {
                                        if (auto self = weakSelf.lock()) self->tick();
                                    });
}

void TimerDisplayLink::invalidate() {
    setPaused(true);
    valid_ = false;
    target_.reset();
}

void TimerDisplayLink::tick() {
    if (!target_) return;
    targetTimestamp_ += interval_;
    auto target = target_;  // the target may invalidate this link
    target->advance(*this);
}

}  // namespace corvel
