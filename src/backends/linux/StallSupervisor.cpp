#include "backends/linux/StallSupervisor.h"

#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <chrono>
#include <ctime>

#include "backends/linux/UinputDevice.h"

namespace corvel {

StallSupervisor::StallSupervisor() : StallSupervisor(monotonicNow, pollReadable, letGo) {}

StallSupervisor::StallSupervisor(Now now, InputWaiting inputWaiting, Release release)
    : now_(std::move(now)), inputWaiting_(std::move(inputWaiting)), release_(std::move(release)) {}

StallSupervisor::~StallSupervisor() {
    stop();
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
        std::lock_guard guard(threadMutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void StallSupervisor::stop() {
    {
        std::lock_guard guard(threadMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void StallSupervisor::run() {
    std::unique_lock guard(threadMutex_);
    const auto interval = std::chrono::duration<double>(checkInterval);
    while (!wake_.wait_for(guard, interval, [this] { return stopping_; })) {
        guard.unlock();
        (void)check();
        guard.lock();
    }
}

void StallSupervisor::setGrabbed(std::vector<Grab> grabs) {
    grabbed_ = std::move(grabs);
    fds_.clear();
    for (const Grab& grab : grabbed_)
        fds_.push_back(grab.fd);
}

bool StallSupervisor::check() {
    std::lock_guard guard(mutex_);
    if (grabbed_.empty() || tripped_.load()) return false;
    const double now = now_();
    if (now - lastBeat_.load(std::memory_order_relaxed) <= maxSilence) return false;
    if (!inputWaiting_(fds_)) return false;
    release_(grabbed_);
    grabbed_.clear();
    fds_.clear();
    releasedAt_.store(now);
    tripped_.store(true);
    return true;
}

bool StallSupervisor::takeTrip(double& releasedAt) {
    if (!tripped_.load()) return false;
    releasedAt = releasedAt_.load();
    tripped_.store(false);
    return true;
}

}  // namespace corvel
