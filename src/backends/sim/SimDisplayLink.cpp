// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimDisplayLink.h"

#include <cmath>
#include <utility>

namespace corvel {

SimDisplayLink::SimDisplayLink(SimClock& clock, SimRunLoop& runLoop, const Screen& screen,
                               std::shared_ptr<DisplayLinkTarget> target)
    : clock_(clock),
      runLoop_(runLoop),
      screen_(screen),
      framesPerSecond_(screen.maximumFramesPerSecond > 0 ? screen.maximumFramesPerSecond : 60),
      target_(std::move(target)) {}

SimDisplayLink::~SimDisplayLink() {
    cancelPendingFrame();
}

void SimDisplayLink::setPaused(bool paused) {
    if (!valid_) return;
    paused_ = paused;
    if (paused) {
        cancelPendingFrame();
    } else if (!pending_) {
        // The first refresh instant not yet past; the tolerance keeps an instant that `now`
        // lands on (up to rounding) from being skipped.
        const double position = clock_.now() * framesPerSecond_;
        scheduleFrame(static_cast<std::int64_t>(std::ceil(position - 1e-9)));
    }
}

void SimDisplayLink::invalidate() {
    valid_ = false;
    paused_ = true;
    cancelPendingFrame();
    target_.reset();
}

double SimDisplayLink::frameTime(std::int64_t frame) const {
    // Computed from the index rather than accumulated, so long runs do not drift.
    return static_cast<double>(frame) / framesPerSecond_;
}

void SimDisplayLink::scheduleFrame(std::int64_t frame) {
    const double delay = frameTime(frame) - clock_.now();
    std::weak_ptr<SimDisplayLink> weakSelf = weak_from_this();
    pending_ = runLoop_.scheduleTimer(delay, false, RunLoop::Mode::commonModes, [weakSelf, frame] {
        if (auto self = weakSelf.lock()) self->fire(frame);
    });
}

void SimDisplayLink::cancelPendingFrame() {
    if (pending_) pending_->invalidate();
    pending_.reset();
}

void SimDisplayLink::fire(std::int64_t frame) {
    pending_.reset();
    if (!valid_ || paused_) return;
    targetTimestamp_ = frameTime(frame + 1);
    ++fireCount_;
    // Held for the call: the target may invalidate this link, which releases it.
    auto target = target_;
    if (target) target->advance(*this);
    if (valid_ && !paused_ && !pending_) scheduleFrame(frame + 1);
}

}  // namespace corvel
