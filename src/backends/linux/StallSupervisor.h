#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvel {

class UinputDevice;

// Keeps a stalled input loop from taking the mice with it. The input loop beats (beat()) at
// least every few tenths of a second while a tap exists; a thread of its own checks every
// 50 ms, and when input is waiting on a grabbed mouse and the last beat is more than 0.3 s old,
// it lets go of every grab, so input flows straight to the desktop, and releases every button
// the mice's virtual copies hold, so that nothing stays pressed while the loop is stuck. The
// loop learns of it from takeTrip() when it comes back.
//
// Times are seconds of the clock the mice stamp their events with (the monotonic clock).
class StallSupervisor {
  public:
    static constexpr double maxSilence = 0.3;
    static constexpr double checkInterval = 0.05;

    // A grabbed mouse: its evdev descriptor and its virtual copy.
    struct Grab {
        int fd = -1;
        UinputDevice* clone = nullptr;
        bool operator==(const Grab&) const = default;
    };

    using Now = std::function<double()>;
    // Whether input is waiting on any of the descriptors, and how to let the mice go:
    // replaceable so the decision can be tested without devices.
    using InputWaiting = std::function<bool(const std::vector<int>& fds)>;
    using Release = std::function<void(const std::vector<Grab>& grabs)>;

    StallSupervisor();
    StallSupervisor(Now now, InputWaiting inputWaiting, Release release);
    ~StallSupervisor();
    StallSupervisor(const StallSupervisor&) = delete;
    StallSupervisor& operator=(const StallSupervisor&) = delete;

    void start();  // the thread; beats once first
    void stop();

    // The input loop.
    void beat() { lastBeat_.store(now_(), std::memory_order_relaxed); }
    // The grabbed mice. The caller holds lock() while it changes a grab or lets go of a mouse,
    // so the thread never works on a descriptor or a copy that is going away.
    void setGrabbed(std::vector<Grab> grabs);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // True once after the thread let go of the mice; `releasedAt` is when.
    bool takeTrip(double& releasedAt);
    double now() const { return now_(); }

    // One check, as the thread makes it: lets go of the mice and returns true when the loop
    // has stalled with input waiting.
    bool check();

    static double monotonicNow();
    static bool pollReadable(const std::vector<int>& fds);
    // Ungrabs each mouse and releases the buttons its copy holds.
    static void letGo(const std::vector<Grab>& grabs);

  private:
    void run();

    Now now_;
    InputWaiting inputWaiting_;
    Release release_;
    std::atomic<double> lastBeat_{0.0};
    std::atomic<bool> tripped_{false};
    std::atomic<double> releasedAt_{0.0};

    std::mutex mutex_;  // guards grabbed_, the grabs themselves and the copies' lifetimes
    std::vector<Grab> grabbed_;
    std::vector<int> fds_;

    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvel
