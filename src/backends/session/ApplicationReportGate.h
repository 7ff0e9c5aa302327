// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "platform/TrackedApplication.h"

namespace corvel {

// Lets through at most one change of application every 20 ms, on the main loop: a pointer
// sweeping across windows, or a focus change that reports "no window" on its way to the next,
// becomes one report of where it ended. A new application goes through at once when the last
// report is older than that; "no application" always waits out the interval, since most are
// the middle of a switch. When the integration goes away (`clear`), "no application" goes
// through at once: a stale application is never kept.
class ApplicationReportGate {
  public:
    static constexpr double interval = 0.020;  // seconds
    using Deliver = std::function<void(const std::optional<TrackedApplication>&)>;

    ApplicationReportGate(RunLoop& runLoop, Deliver deliver);
    ~ApplicationReportGate();
    ApplicationReportGate(const ApplicationReportGate&) = delete;
    ApplicationReportGate& operator=(const ApplicationReportGate&) = delete;

    // What the desktop says now.
    void report(std::optional<TrackedApplication> application);
    // The integration is gone: nothing is known any more.
    void clear();

    // What was last let through.
    const std::optional<TrackedApplication>& delivered() const { return delivered_; }

  private:
    void deliver(std::optional<TrackedApplication> application);
    void fire();

    RunLoop& runLoop_;
    Deliver deliver_;
    std::optional<TrackedApplication> delivered_;
    std::optional<std::optional<TrackedApplication>> pending_;
    std::shared_ptr<Timer> timer_;
    // The timer only holds back a "no application", not the interval after a report.
    bool waitingOnLoss_ = false;
};

}  // namespace corvel
