// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/ApplicationReportGate.h"

namespace corvel {

ApplicationReportGate::ApplicationReportGate(RunLoop& runLoop, Deliver deliver)
    : runLoop_(runLoop), deliver_(std::move(deliver)) {}

ApplicationReportGate::~ApplicationReportGate() {
    if (timer_) timer_->invalidate();
}

void ApplicationReportGate::report(std::optional<TrackedApplication> application) {
    if (timer_ && timer_->isValid() && waitingOnLoss_ && application) {
        // Nothing went through for an interval: the window the switch arrived at goes at once.
        timer_->invalidate();
        timer_.reset();
        pending_.reset();
    }
    if (timer_ && timer_->isValid()) {
        pending_ = std::move(application);  // the latest word wins when the interval ends
        return;
    }
    if (application == delivered_) return;
    // The last report is at least an interval old, or a timer would still run.
    if (application) {
        deliver(std::move(application));
        return;
    }
    pending_ = std::move(application);
    waitingOnLoss_ = true;
    timer_ =
        runLoop_.scheduleTimer(interval, false, RunLoop::Mode::commonModes, [this] { fire(); });
}

void ApplicationReportGate::clear() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    pending_.reset();
    if (delivered_) deliver(std::nullopt);
}

void ApplicationReportGate::fire() {
    timer_.reset();
    if (!pending_) return;
    std::optional<TrackedApplication> application = std::move(*pending_);
    pending_.reset();
    if (application == delivered_) return;
    deliver(std::move(application));
}

void ApplicationReportGate::deliver(std::optional<TrackedApplication> application) {
    delivered_ = std::move(application);
    // A report right after this one waits for the interval.
    waitingOnLoss_ = false;
    timer_ =
        runLoop_.scheduleTimer(interval, false, RunLoop::Mode::commonModes, [this] { fire(); });
    deliver_(delivered_);
}

}  // namespace corvel
