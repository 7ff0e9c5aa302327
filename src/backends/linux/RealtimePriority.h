// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <memory>

#include "backends/linux/RealtimeKit.h"
#include "platform/DescriptorWatcher.h"
#include "platform/Result.h"

namespace corvel {

// Real-time scheduling for the input thread: a frame from the mouse is handled the moment it
// arrives, even while the interface, the settings writer and other programs keep every CPU
// busy. The thread asks the kernel itself (allowed with CAP_SYS_NICE or an RLIMIT_RTPRIO);
// otherwise the desktop's real-time broker is asked, off both loops. Without either it stays at
// normal priority, which works, only with more latency under load.
//
// A real-time thread that never pauses would starve the desktop, so real-time CPU time without
// a pause is limited first (RLIMIT_RTTIME, which the broker also insists on): past
// `overrunMicroseconds` the kernel signals (SIGXCPU) and the thread is put back to normal
// scheduling at once, from the signal handler; should even that fail, the kernel ends the
// process at the hard limit. The input loop pauses at every frame, so neither happens unless
// it is broken.
class RealtimePriority {
  public:
    static constexpr int wantedPriority = 10;
    static constexpr rlim_t overrunMicroseconds = 100'000;
    static constexpr rlim_t hardLimitMicroseconds = 200'000;

    // The system calls and the broker; replaceable for tests. Each call gives 0 or an errno.
    struct System {
        std::function<int(rlim_t soft, rlim_t hard)> limitRealtimeCpu;
        std::function<int(int priority)> raiseCallingThread;
        std::function<Result<RealtimeKit::Limits>()> brokerLimits;
        std::function<Status(pid_t thread, int priority)> askBroker;
    };
    static System realSystem();

    // Lines the guard's overruns through `watcher`'s loop (the main loop: the input loop is the
    // one that overran).
    RealtimePriority(DescriptorWatcher& watcher, System system = realSystem());
    ~RealtimePriority();
    RealtimePriority(const RealtimePriority&) = delete;
    RealtimePriority& operator=(const RealtimePriority&) = delete;

    enum class Outcome { raised, askBroker, stayNormal };
    // On the thread to raise, before its loop runs. `askBroker`: hand raiseThroughBroker to a
    // worker thread.
    Outcome raiseCallingThread();
    // Any thread but the two loops: waits for the broker.
    void raiseThroughBroker(pid_t thread);

    // What the overrun signal does, callable without the signal (tests): the guarded thread
    // back to normal scheduling, and a line on the watcher's loop.
    static void demoteAfterOverrun();

  private:
    void guard(pid_t thread);
    void readOverruns();

    System system_;
    int overruns_ = -1;  // eventfd the signal handler writes to
    std::unique_ptr<DescriptorWatch> overrunWatch_;
};

}  // namespace corvel
