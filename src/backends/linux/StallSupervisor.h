// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvel {

class UinputDevice;

// Keeps a stalled input loop from taking the mice with it. A thread of its own sleeps until a
// grabbed mouse has input waiting; when that input is still waiting unread after 0.3 s and the
// loop has not read its mice since it came, the thread lets go of every grab, so input flows
// straight to the desktop, and releases every button the mice's virtual copies hold, so that
// nothing stays pressed while the loop is stuck. The loop learns of it from takeTrip() when it
// comes back. Nothing beats while nothing moves: with no input waiting, neither the loop nor
// the thread wakes for the supervision.
//
// Times are seconds of the clock the mice stamp their events with (the monotonic clock).
class StallSupervisor {
  public:
    // How long input may wait unread before the mice are let go of.
    static constexpr double maxSilence = 0.3;

    // A grabbed mouse: its evdev descriptor, its virtual copy and the number its owner knows it
    // by.
    struct Grab {
        int fd = -1;
        UinputDevice* clone = nullptr;
        std::uint64_t mouse = 0;
        bool operator==(const Grab&) const = default;
    };

    // What the thread did while the loop was stuck.
    struct Trip {
        double releasedAt = 0.0;
        std::vector<std::uint64_t> mice;  // the grabs let go of
    };

    using Now = std::function<double()>;
    // Whether input is waiting on any of the descriptors, and how to let the mice go:
    // replaceable so the decision can be tested without devices.
    using InputWaiting = std::function<bool(const std::vector<int>& fds)>;
    using Release = std::function<void(const std::vector<Grab>& grabs)>;

    StallSupervisor();
    // `limit`: how long input may wait unread (maxSilence but in tests of the thread).
    StallSupervisor(Now now, InputWaiting inputWaiting, Release release, double limit = maxSilence);
    ~StallSupervisor();
    StallSupervisor(const StallSupervisor&) = delete;
    StallSupervisor& operator=(const StallSupervisor&) = delete;

    void start();  // the thread
    void stop();

    // The loop is about to read its mice. Any thread may call it; it never blocks.
    void beat() { lastBeat_.store(now_(), std::memory_order_relaxed); }
    // The grabbed mice, which the thread watches. The caller holds lock(): the thread works
    // on the descriptors and copies only under it, so one that goes away must first be left
    // out of a list set here.
    void setGrabbed(std::vector<Grab> grabs);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // Once after the thread let go of the mice: when, and which. Never blocks.
    bool takeTrip(Trip& trip);
    double now() const { return now_(); }

    // One check, as the thread makes it once input has been waiting since `waitingSince`:
    // lets go of the mice and returns true when the limit has passed since then with no read
    // and input still waits.
    bool check(double waitingSince);

    static double monotonicNow();
    static bool pollReadable(const std::vector<int>& fds);
    // Ungrabs each mouse and releases the buttons its copy holds.
    static void letGo(const std::vector<Grab>& grabs);

  private:
    void run();
    // Sleeps until `seconds` have passed (false) or the thread is woken (true).
    bool sleepUnlessWoken(double seconds);
    void wake();

    Now now_;
    InputWaiting inputWaiting_;
    Release release_;
    double limit_;
    std::atomic<double> lastBeat_{0.0};
    // Set by the thread with trip_ written; cleared by the loop once it has read trip_.
    std::atomic<bool> tripped_{false};
    Trip trip_;

    std::mutex mutex_;  // guards grabbed_ and stopping_, the grabs themselves and the copies'
                        // lifetimes
    std::vector<Grab> grabbed_;
    std::vector<int> fds_;
    bool stopping_ = false;
    int wakeFd_;  // an eventfd: the list changed, or the thread is to stop
    std::thread thread_;
};

}  // namespace corvel
