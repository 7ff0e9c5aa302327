// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/RealtimePriority.h"

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace corvel {
namespace {

// Read by the signal handler, so plain lock-free atomics: the thread to put back and the
// eventfd that tells the main loop.
std::atomic<pid_t> guardedThread{0};
// A signal handler gets no object, so the descriptor is kept here; -1 means there is nobody to
// tell.
std::atomic<int> overrunFd{-1};

void onOverrun(int) {
    RealtimePriority::demoteAfterOverrun();
}

void stayNormal(const std::string& why) {
    Log::line("⚠️ The input thread runs at normal priority (" + why +
              "): the pointer may lag while the computer is busy");
}

void sayRaised(int priority, std::string_view how) {
    Log::line("⚡ The input thread runs at real-time priority " + std::to_string(priority) +
              std::string(how));
}

}  // namespace

RealtimePriority::System RealtimePriority::realSystem() {
    return {
        .limitRealtimeCpu =
            [](rlim_t soft, rlim_t hard) {
                // The current hard limit is needed because a process without privileges cannot
                // raise it again.
                rlimit current{};
                if (getrlimit(RLIMIT_RTTIME, &current) != 0) return errno;
                // Only ever lowered: a limit already tighter stays.
                const rlim_t newHard = std::min(hard, current.rlim_max);
                // The soft limit is kept within the hard one, as setrlimit refuses it otherwise.
                // Asked for 100,000 and 200,000 under a present maximum of 80,000, both become
                // 80,000.
                const rlimit wanted{std::min(soft, newHard), newHard};
                return setrlimit(RLIMIT_RTTIME, &wanted) == 0 ? 0 : errno;
            },
        .raiseCallingThread =
            [](int priority) {
                // Threads the input thread may start do not inherit it.
                const sched_param param{.sched_priority = priority};
                // Thread 0 means the caller, so this has to run on the input thread itself.
                return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0 ? 0
                                                                                          : errno;
            },
        .brokerLimits = [] { return RealtimeKit().limits(); },
        .askBroker =
            [](pid_t thread, int priority) {
                return RealtimeKit().makeThreadRealtime(thread, priority);
            },
    };
}

RealtimePriority::RealtimePriority(DescriptorWatcher& watcher, System system)
    : system_(std::move(system)), overruns_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // Without an eventfd an overrun still demotes the thread; only the log line is lost.
    if (overruns_ >= 0)
        overrunWatch_ = watcher.watchReadable(overruns_, [this] { readOverruns(); });
}

// The thread is cleared first, so a signal arriving later finds nothing to demote. The watch goes
// before its descriptor is closed.
RealtimePriority::~RealtimePriority() {
    guardedThread.store(0);
    overrunFd.store(-1);
    overrunWatch_.reset();
    if (overruns_ >= 0) close(overruns_);
}

// The order matters: the CPU limit, then the guard, then the priority, so the thread does not turn
// real-time before an overrun can be caught.
RealtimePriority::Outcome RealtimePriority::raiseCallingThread() {
    if (const int error = system_.limitRealtimeCpu(overrunMicroseconds, hardLimitMicroseconds)) {
        stayNormal(std::string("its real-time CPU time cannot be limited: ") +
                   std::strerror(error));
        return Outcome::stayNormal;
    }
    // The kernel's thread id, which sched_setscheduler takes, not a pthread handle.
    guard(gettid());
    const int error = system_.raiseCallingThread(wantedPriority);
    if (error == 0) {
        sayRaised(wantedPriority, "");
        return Outcome::raised;
    }
    // Lack of permission is the one failure the broker can help with. The guard stays set for that
    // path.
    if (error == EPERM) return Outcome::askBroker;
    stayNormal(std::strerror(error));
    return Outcome::stayNormal;
}

// Sets no guard of its own: it relies on raiseCallingThread having run first on the same thread.
void RealtimePriority::raiseThroughBroker(pid_t thread) {
    const auto limits = system_.brokerLimits();
    if (!limits.ok()) {
        stayNormal("the desktop grants no real-time priority: " + limits.error);
        return;
    }
    // A broker maximum of 20 gives 10, one of 5 gives 5.
    const int priority = std::min(wantedPriority, limits.value->maxPriority);
    const auto cpuTime = limits.value->cpuTimeMicroseconds;
    // Also keeps a negative time from turning into a huge limit in the unsigned cast below.
    if (priority < 1 || cpuTime < 1) {
        stayNormal("the desktop grants no real-time priority");
        return;
    }
    // The broker insists on a limit no longer than its own; the overrun signal comes halfway.
    const auto hard = std::min(hardLimitMicroseconds, static_cast<rlim_t>(cpuTime));
    // With 150,000 granted, the hard limit is 150,000 and the soft one 75,000. It must be in place
    // before askBroker, which would be refused without it.
    if (const int error = system_.limitRealtimeCpu(std::min(overrunMicroseconds, hard / 2), hard)) {
        stayNormal(std::string("its real-time CPU time cannot be limited: ") +
                   std::strerror(error));
        return;
    }
    if (const Status granted = system_.askBroker(thread, priority); !granted.ok()) {
        stayNormal("the desktop refused real-time priority: " + granted.error);
        return;
    }
    sayRaised(priority, ", granted by the desktop");
}

void RealtimePriority::guard(pid_t thread) {
    // Stored before the thread: the handler looks at the descriptor only after it has found a
    // thread, so it finds this one. Both are process-wide, so the latest guard replaces an earlier
    // one.
    overrunFd.store(overruns_);
    guardedThread.store(thread);
    // The handler is installed once per process and outlives this object; with no guarded thread
    // it does nothing.
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onOverrun;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGXCPU, &action, nullptr) == 0;
    }();
    (void)installed;
}

void RealtimePriority::demoteAfterOverrun() {
    // The signal can land between a failed call and the reading of its errno, so the interrupted
    // code must find the value unchanged.
    const int savedErrno = errno;
    // The exchange lets one signal per guard do the work; SIGXCPU repeats while the thread stays
    // over the limit.
    if (const pid_t thread = guardedThread.exchange(0); thread > 0) {
        const sched_param normal{.sched_priority = 0};
        (void)sched_setscheduler(thread, SCHED_OTHER, &normal);
        if (const int fd = overrunFd.load(); fd >= 0) {
            const std::uint64_t one = 1;
            (void)!write(fd, &one, sizeof one);
        }
    }
    errno = savedErrno;
}

void RealtimePriority::readOverruns() {
    std::uint64_t count = 0;
    // Reading resets the counter, so several writes give a single line. The descriptor does not
    // block: with nothing to read, this returns.
    if (read(overruns_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return;
    Log::line("⚠️ The input thread ran " + std::to_string(overrunMicroseconds / 1000) +
              " ms without a pause: it is back to normal priority");
}

}  // namespace corvel
