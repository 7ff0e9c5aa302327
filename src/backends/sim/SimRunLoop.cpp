// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimRunLoop.h"

#include <algorithm>
#include <utility>

namespace corvel {

// Keeps one-shot tasks and timer firings in a single queue ordered by due time, then by scheduling
// order. Every kind of work enters through schedule() and leaves through runNextDue(), which
// runPending() and advanceTo() repeat until nothing is due within their limit. A repeating timer
// has one queued entry at a time, replaced at each firing.
class SimRunLoop::SimTimer : public Timer {
  public:
    SimTimer(double interval, bool repeats, Mode mode, Task task)
        : interval(interval), repeats(repeats), mode(mode), task(std::move(task)) {}

    void invalidate() override { valid = false; }
    bool isValid() const override { return valid; }

    const double interval;
    const bool repeats;
    const Mode mode;
    Task task;
    bool valid = true;
};

// Callers may hold timers longer than the loop lives; these then report themselves invalid.
SimRunLoop::~SimRunLoop() {
    for (auto& weak : timers_) {
        if (auto timer = weak.lock()) timer->invalidate();
    }
}

void SimRunLoop::post(Task task) {
    schedule(clock_.now(), std::move(task), nullptr);
}

void SimRunLoop::postAfter(double seconds, Task task) {
    schedule(clock_.now() + std::max(0.0, seconds), std::move(task), nullptr);
}

std::shared_ptr<Timer> SimRunLoop::scheduleTimer(double interval, bool repeats, Mode mode,
                                                 Task task) {
    auto timer =
        std::make_shared<SimTimer>(std::max(0.0, interval), repeats, mode, std::move(task));
    std::erase_if(timers_, [](const auto& weak) { return weak.expired(); });
    timers_.push_back(timer);
    // The queue entry shares ownership, so a timer still fires when the caller drops the returned
    // pointer.
    schedule(clock_.now() + timer->interval, nullptr, timer);
    return timer;
}

void SimRunLoop::schedule(double due, Task task, std::shared_ptr<SimTimer> timer) {
    queue_.push(Entry{due, nextOrder_++, std::move(task), std::move(timer)});
}

bool SimRunLoop::runNextDue(double limit) {
    while (!queue_.empty()) {
        if (queue_.top().due > limit) return false;
        // priority_queue only hands out const references; the entry is popped right after.
        Entry entry = std::move(const_cast<Entry&>(queue_.top()));  // NOLINT
        queue_.pop();
        // A dropped entry leaves the clock alone, and the next one is checked against the limit
        // afresh.
        if (entry.timer && !entry.timer->valid) continue;  // dropped without running
        clock_.setNow(entry.due);
        if (entry.timer) {
            auto timer = std::move(entry.timer);
            if (timer->repeats && timer->interval > 0) {
                // Fire times follow the schedule, not the previous firing, so they never drift.
                schedule(entry.due + timer->interval, nullptr, timer);
            } else {
                // A repeating timer with interval 0 also ends here: requeued at the same due time,
                // it would keep runPending() from ever returning.
                timer->valid = false;
            }
            // Runs after requeuing, so a task that invalidates its own timer also cancels the
            // firing already queued.
            timer->task();
        } else {
            entry.task();
        }
        return true;
    }
    return false;
}

void SimRunLoop::runPending() {
    while (runNextDue(clock_.now())) {
    }
}

// With work due at 1 and 3, advanceTo(2) runs the first at 1, leaves the second queued and ends at
// 2.
void SimRunLoop::advanceTo(double seconds) {
    while (runNextDue(seconds)) {
    }
    clock_.setNow(seconds);
}

std::size_t SimRunLoop::activeTimerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& w) {
            auto t = w.lock();
            return t && t->valid;
        }));
}

}  // namespace corvel
