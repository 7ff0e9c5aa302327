// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backends/linux/TaskMailbox.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"

struct sd_event;
struct sd_event_source;

namespace corvel {

// A run loop of our own, on an sd-event loop: tasks for the next turn, delays, timers and
// descriptor watches for code running on the loop's thread, and perform() for every other
// thread. It is what the input path runs on, so it allocates nothing to fire a timer, watch a
// descriptor or run a turn; only adding work does.
//
// Everything but perform() and quit() belongs to the thread that calls run(); before run()
// starts, the thread that made the loop may set it up.
class SdEventLoop final : public RunLoop, public DescriptorWatcher {
  public:
    // Throws std::system_error when sd-event cannot be set up.
    SdEventLoop();
    ~SdEventLoop() override;
    SdEventLoop(const SdEventLoop&) = delete;
    SdEventLoop& operator=(const SdEventLoop&) = delete;

    void post(Task task) override;
    void postAfter(double seconds, Task task) override;
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Mode mode,
                                         Task task) override;
    std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) override;

    // Any thread: runs `task` on the loop's next turn.
    void perform(Task task) { mailbox_.push(std::move(task)); }

    // Runs the loop on the calling thread until quit(); returns 0, or a negative errno.
    int run();
    // Any thread: run() returns once the work already handed in (perform) has run.
    void quit();
    bool isLoopThread() const { return std::this_thread::get_id() == thread_.load(); }
    // Timers that have not fired for the last time or been invalidated.
    std::size_t activeTimerCount() const { return timers_.size(); }

    static double monotonicNow();

  private:
    class LoopTimer;
    class Watch;

    void runPosted();
    void release(LoopTimer* timer);

    sd_event* event_ = nullptr;
    sd_event_source* postedSource_ = nullptr;
    std::vector<Task> posted_;
    std::vector<Task> running_;
    TaskMailbox mailbox_;
    std::unique_ptr<DescriptorWatch> mailboxWatch_;
    // The loop keeps each timer until it is invalidated, as callers may drop theirs.
    std::unordered_map<LoopTimer*, std::shared_ptr<LoopTimer>> timers_;
    std::atomic<std::thread::id> thread_{};
};

}  // namespace corvel
