#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvel {

// Keeps a stalled main loop from taking the mice with it. The main loop beats (beat()) at
// least every few tenths of a second while the tap exists; a thread of its own checks every
// 50 ms, and when input is waiting on a grabbed mouse and the last beat is more than 0.3 s old,
// it releases every grab, so input flows straight to the desktop. The main loop learns of it
// from takeTrip() when it comes back.
//
// Times are seconds of the monotonic clock, the clock the mice stamp their events with.
class StallSupervisor {
  public:
    static constexpr double maxSilence = 0.3;
    static constexpr double checkInterval = 0.05;

    using Now = std::function<double()>;
    // Whether input is waiting on any of the descriptors, and how to let them go: replaceable
    // so the decision can be tested without devices.
    using InputWaiting = std::function<bool(const std::vector<int>& fds)>;
    using Release = std::function<void(const std::vector<int>& fds)>;

    StallSupervisor();
    StallSupervisor(Now now, InputWaiting inputWaiting, Release release);
    ~StallSupervisor();
    StallSupervisor(const StallSupervisor&) = delete;
    StallSupervisor& operator=(const StallSupervisor&) = delete;

    void start();  // the thread; beats once first
    void stop();

    // Main thread.
    void beat() { lastBeat_.store(now_(), std::memory_order_relaxed); }
    // The grabbed descriptors. The caller holds lock() while it changes a grab or closes one
    // of them, so the thread never works on a descriptor that is going away.
    void setGrabbed(std::vector<int> fds);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // True once after the thread released the grabs; `releasedAt` is when.
    bool takeTrip(double& releasedAt);

    // One check, as the thread makes it: releases the grabs and returns true when the loop
    // has stalled with input waiting.
    bool check();

    static double monotonicNow();
    static bool pollReadable(const std::vector<int>& fds);
    static void ungrab(const std::vector<int>& fds);

  private:
    void run();

    Now now_;
    InputWaiting inputWaiting_;
    Release release_;
    std::atomic<double> lastBeat_{0.0};
    std::atomic<bool> tripped_{false};
    std::atomic<double> releasedAt_{0.0};

    std::mutex mutex_;  // guards grabbed_ and the grabs themselves
    std::vector<int> grabbed_;

    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvel
