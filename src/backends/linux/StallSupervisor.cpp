// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/StallSupervisor.h"

#include <linux/input.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <system_error>

#include "backends/linux/UinputDevice.h"

namespace corvel {

StallSupervisor::StallSupervisor() : StallSupervisor(monotonicNow, pollReadable, letGo) {}

StallSupervisor::StallSupervisor(Now now, InputWaiting inputWaiting, Release release, double limit)
    : now_(std::move(now)),
      inputWaiting_(std::move(inputWaiting)),
      release_(std::move(release)),
      limit_(limit),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

StallSupervisor::~StallSupervisor() {
    stop();
    ::close(wakeFd_);
}

double StallSupervisor::monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool StallSupervisor::pollReadable(const std::vector<int>& fds) {
    std::vector<pollfd> polls;
    polls.reserve(fds.size());
    for (const int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), 0) <= 0) return false;
    for (const pollfd& p : polls) {
        if (p.revents & POLLIN) return true;
    }
    return false;
}

void StallSupervisor::letGo(const std::vector<Grab>& grabs) {
    for (const Grab& grab : grabs) {
        (void)::ioctl(grab.fd, EVIOCGRAB, nullptr);
        if (grab.clone) grab.clone->releaseButtonsFromAnotherThread();
    }
}

void StallSupervisor::start() {
    if (thread_.joinable()) return;
    beat();
    {
        std::lock_guard guard(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void StallSupervisor::stop() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
}

void StallSupervisor::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

// Sleeps in poll() on the grabbed descriptors: nothing wakes it while nothing moves. Input
// waiting gives the loop the limit to read it; the list changing, or the thread stopping, wakes
// it at once to look again.
void StallSupervisor::run() {
    (void)pthread_setname_np(pthread_self(), "corvel-stall");  // in `top -H` and debuggers
    std::vector<pollfd> polls;
    for (;;) {
        polls.clear();
        polls.push_back({wakeFd_, POLLIN, 0});
        {
            std::lock_guard guard(mutex_);
            if (stopping_) return;
            // Left out after a trip the loop has not taken yet: it cannot trip again.
            if (!tripped_.load()) {
                for (const int fd : fds_)
                    polls.push_back({fd, POLLIN, 0});
            }
        }
        // A descriptor closed meanwhile is still the same file to poll(), and the list that
        // left it out has woken the thread.
        if (::poll(polls.data(), polls.size(), -1) < 0) continue;  // EINTR
        if (polls[0].revents != 0) {
            std::uint64_t count = 0;
            (void)!::read(wakeFd_, &count, sizeof count);
            continue;
        }
        const double since = now_();
        if (sleepUnlessWoken(limit_)) continue;
        (void)check(since);
    }
}

bool StallSupervisor::sleepUnlessWoken(double seconds) {
    pollfd wakeUp{wakeFd_, POLLIN, 0};
    // A little past the limit, so that the check finds it passed.
    const int milliseconds = static_cast<int>(std::ceil(seconds * 1e3)) + 1;
    return ::poll(&wakeUp, 1, milliseconds) != 0;
}

void StallSupervisor::setGrabbed(std::vector<Grab> grabs) {
    grabbed_ = std::move(grabs);
    fds_.clear();
    for (const Grab& grab : grabbed_)
        fds_.push_back(grab.fd);
    wake();
}

bool StallSupervisor::check(double waitingSince) {
    std::lock_guard guard(mutex_);
    if (grabbed_.empty() || tripped_.load()) return false;
    const double now = now_();
    if (now - waitingSince <= limit_) return false;
    // The loop has read since the input came: it is alive, and input it has not read yet is
    // newer than the limit.
    if (lastBeat_.load(std::memory_order_relaxed) >= waitingSince) return false;
    if (!inputWaiting_(fds_)) return false;
    release_(grabbed_);
    trip_.releasedAt = now;
    trip_.mice.clear();
    for (const Grab& grab : grabbed_)
        trip_.mice.push_back(grab.mouse);
    grabbed_.clear();
    fds_.clear();
    tripped_.store(true);
    return true;
}

bool StallSupervisor::takeTrip(Trip& trip) {
    if (!tripped_.load()) return false;
    trip = std::move(trip_);
    trip_ = {};
    tripped_.store(false);
    wake();  // the thread may watch again
    return true;
}

}  // namespace corvel
