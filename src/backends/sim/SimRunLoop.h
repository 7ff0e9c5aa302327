// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "backends/sim/SimClock.h"
#include "platform/RunLoop.h"

namespace corvel {

// A deterministic run loop on virtual time. Nothing runs until the test turns the loop:
// work falls due in time order (ties in scheduling order) and the clock is set to each due
// time before the work runs.
class SimRunLoop : public RunLoop {
  public:
    explicit SimRunLoop(SimClock& clock) : clock_(clock) {}
    ~SimRunLoop() override;

    void post(Task task) override;
    void postAfter(double seconds, Task task) override;
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Mode mode,
                                         Task task) override;

    // Runs everything due up to now, including work that this work posts for now.
    void runPending();
    // Runs everything due up to `seconds`, then leaves the clock there.
    void advanceTo(double seconds);
    void advanceBy(double seconds) { advanceTo(clock_.now() + seconds); }

    std::size_t pendingCount() const { return queue_.size(); }
    std::size_t activeTimerCount() const;

  private:
    class SimTimer;
    struct Entry {
        double due;
        std::uint64_t order;
        Task task;                        // one-shot work
        std::shared_ptr<SimTimer> timer;  // or a timer firing
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void schedule(double due, Task task, std::shared_ptr<SimTimer> timer);
    bool runNextDue(double limit);

    SimClock& clock_;
    std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
    std::vector<std::weak_ptr<SimTimer>> timers_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace corvel
