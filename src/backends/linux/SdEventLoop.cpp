// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/SdEventLoop.h"

#include <systemd/sd-event.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>

namespace corvel {
namespace {

// Timers fire within a microsecond of when they are due: sd-event would otherwise coalesce
// them by up to a quarter of a second.
constexpr std::uint64_t accuracyMicroseconds = 1;

// The same clock the timers are armed on, so its values can be used directly as due times.
std::uint64_t microsecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000U +
           static_cast<std::uint64_t>(now.tv_nsec) / 1'000U;
}

// A negative delay counts as none; 0.008 s becomes 8000.
std::uint64_t microseconds(double seconds) {
    return static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 1e6));
}

// Turns sd-event's negative errno into an exception, so a loop, timer or watch that could not be
// set up is not used.
void check(int result, const char* what) {
    if (result < 0) throw std::system_error(-result, std::generic_category(), what);
}

}  // namespace

// The loop's timers_ holds a reference until the timer fires for the last time or is invalidated,
// so a caller may drop the returned pointer, as postAfter does. sd-event holds only a raw pointer,
// which is why the destructor disarms.
class SdEventLoop::LoopTimer : public Timer, public std::enable_shared_from_this<LoopTimer> {
  public:
    LoopTimer(SdEventLoop& loop, double interval, bool repeats, Task task)
        : loop_(&loop),
          interval_(std::max<std::uint64_t>(1, microseconds(interval))),
          repeats_(repeats),
          task_(std::move(task)) {}
    ~LoopTimer() override { disarm(); }

    // Separate from the constructor because fired() needs shared_from_this, which works only once
    // a shared_ptr owns the timer.
    void arm(sd_event* event) {
        due_ = microsecondsNow() + interval_;
        check(sd_event_add_time(event, &source_, CLOCK_MONOTONIC, due_, accuracyMicroseconds,
                                &LoopTimer::fired, this),
              "sd_event_add_time");
        // A new time source fires once and switches itself off, unless it is set to stay on.
        if (repeats_) (void)sd_event_source_set_enabled(source_, SD_EVENT_ON);
    }

    void invalidate() override {
        if (!valid_) return;
        valid_ = false;
        disarm();
        // Comes last, with loop_ already emptied: release may drop the last reference and destroy
        // this timer, so no member may be touched afterwards.
        if (auto* loop = std::exchange(loop_, nullptr)) loop->release(this);
    }
    bool isValid() const override { return valid_; }

    // The loop is going away: no callback may follow.
    void detach() {
        // Does not call release: the loop's destructor is walking timers_, and an erase would
        // break that walk.
        valid_ = false;
        disarm();
        loop_ = nullptr;
    }

  private:
    static int fired(sd_event_source*, std::uint64_t, void* userdata) {
        auto* timer = static_cast<LoopTimer*>(userdata);
        // Held for the length of the call: the task may invalidate the timer, which lets the
        // loop's reference go.
        const std::shared_ptr<LoopTimer> self = timer->shared_from_this();
        if (!self->repeats_) {
            // Invalidated before the task runs, so the task already sees isValid() as false;
            // `self` keeps task_ alive meanwhile.
            self->invalidate();
            self->task_();
            return 0;
        }
        // The next one is due an interval after this one was, so a late frame does not shift
        // every later one; a loop that fell behind by more than an interval skips ahead.
        const std::uint64_t now = microsecondsNow();
        self->due_ += self->interval_;
        // With an interval of 16,000 and a due time of 100,000, firing at 103,000 gives 116,000
        // next. Firing at 120,000 finds 116,000 already past and gives 136,000.
        if (self->due_ <= now) self->due_ = now + self->interval_;
        (void)sd_event_source_set_time(self->source_, self->due_);
        // Runs after the new time is set, because the task may invalidate the timer and leave
        // source_ null.
        self->task_();
        return 0;
    }

    void disarm() {
        // The call returns null, so disarming twice does nothing the second time.
        if (source_) source_ = sd_event_source_disable_unref(source_);
    }

    SdEventLoop* loop_;
    std::uint64_t interval_;
    bool repeats_;
    Task task_;
    sd_event_source* source_ = nullptr;
    std::uint64_t due_ = 0;
    bool valid_ = true;
};

// Watches the descriptor without owning it: whoever opened it closes it, after the watch is gone.
class SdEventLoop::Watch : public DescriptorWatch {
  public:
    explicit Watch(Callback callback) : callback_(std::move(callback)) {}
    ~Watch() override {
        if (source_) sd_event_source_disable_unref(source_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void attach(sd_event* event, int fd) {
        check(sd_event_add_io(event, &source_, fd, EPOLLIN, &Watch::ready, this),
              "sd_event_add_io");
    }

  private:
    static int ready(sd_event_source*, int, std::uint32_t, void* userdata) {
        // The watch is level-triggered: if the callback leaves data unread, it is called again on
        // the next turn.
        static_cast<Watch*>(userdata)->callback_();
        return 0;
    }

    Callback callback_;
    sd_event_source* source_ = nullptr;
};

SdEventLoop::SdEventLoop() {
    check(sd_event_new(&event_), "sd_event_new");
    check(sd_event_add_defer(
              event_, &postedSource_,
              [](sd_event_source*, void* userdata) {
                  static_cast<SdEventLoop*>(userdata)->runPosted();
                  return 0;
              },
              this),
          "sd_event_add_defer");
    (void)sd_event_source_set_enabled(postedSource_, SD_EVENT_OFF);
    mailboxWatch_ = watchReadable(mailbox_.fd(), [this] { (void)mailbox_.runPending(); });
}

SdEventLoop::~SdEventLoop() {
    // Timers that callers still hold outlive the loop; detached, they no longer point to it. All
    // sources are released before event_ itself.
    for (auto& [raw, timer] : timers_)
        timer->detach();
    timers_.clear();
    mailboxWatch_.reset();
    if (postedSource_) sd_event_source_disable_unref(postedSource_);
    sd_event_unref(event_);
}

double SdEventLoop::monotonicNow() {
    return static_cast<double>(microsecondsNow()) * 1e-6;
}

void SdEventLoop::post(Task task) {
    // Several posts before the next turn share one wake-up, since the source is merely switched on
    // again.
    posted_.push_back(std::move(task));
    (void)sd_event_source_set_enabled(postedSource_, SD_EVENT_ONESHOT);
}

// What was posted before this turn runs now; what those tasks post runs on the next turn.
void SdEventLoop::runPosted() {
    // The swap lets tasks post while the list is being walked: they append to posted_, not to
    // running_, and switch the source on again for the next turn.
    std::swap(posted_, running_);
    for (Task& task : running_)
        task();
    running_.clear();
}

void SdEventLoop::postAfter(double seconds, Task task) {
    (void)scheduleTimer(seconds, false, Mode::commonModes, std::move(task));
}

// The mode is ignored, so a timer fires whichever one was asked for. It is stored only after
// arming has succeeded.
std::shared_ptr<Timer> SdEventLoop::scheduleTimer(double interval, bool repeats, Mode /*mode*/,
                                                  Task task) {
    auto timer = std::make_shared<LoopTimer>(*this, interval, repeats, std::move(task));
    timer->arm(event_);
    timers_.emplace(timer.get(), timer);
    return timer;
}

void SdEventLoop::release(LoopTimer* timer) {
    timers_.erase(timer);
}

std::unique_ptr<DescriptorWatch> SdEventLoop::watchReadable(int fd, Callback onReadable) {
    auto watch = std::make_unique<Watch>(std::move(onReadable));
    // sd-event gets the watch's address, which stays the same when the unique_ptr is moved to the
    // caller.
    watch->attach(event_, fd);
    return watch;
}

int SdEventLoop::run() {
    thread_.store(std::this_thread::get_id());
    const int result = sd_event_loop(event_);
    thread_.store({});
    // Errors pass through as a negative errno; any other exit code becomes 0.
    return result < 0 ? result : 0;
}

void SdEventLoop::quit() {
    // Only marks the loop for exit: the callback in progress finishes before run() returns.
    perform([this] { (void)sd_event_exit(event_, 0); });
}

}  // namespace corvel
