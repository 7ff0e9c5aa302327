// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtRunLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QMetaObject>
#include <QTimer>

namespace corvel {
namespace {

// Runs tasks and timers on Qt's event loop. The loop and the caller share ownership of each timer:
// timers_ keeps it scheduled even if the caller drops the handle, and invalidate() queues its
// removal from that list. Delays are given in seconds and rounded to whole milliseconds, negative
// ones becoming 0, so 0.0166 gives 17.
int milliseconds(double seconds) {
    return static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
}

}  // namespace

class QtRunLoop::QtTimer : public Timer {
  public:
    QtTimer(QtRunLoop& loop, double interval, bool repeats, Task task)
        : loop_(&loop), task_(std::move(task)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(!repeats);
        timer_.setInterval(milliseconds(interval));
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
        timer_.start();
    }

    // Safe to repeat: the first call clears valid_ and takes loop_, so the release is queued only
    // once.
    void invalidate() override {
        if (!valid_) return;
        valid_ = false;
        timer_.stop();
        // The loop's reference may be the last one: let go of it only after this call returns.
        if (auto* loop = std::exchange(loop_, nullptr)) {
            QMetaObject::invokeMethod(
                &loop->context_, [loop, this] { loop->release(this); }, Qt::QueuedConnection);
        }
    }
    bool isValid() const override { return valid_; }

    // Called as the loop is destroyed. A handle the caller still holds then reads as invalid and
    // no longer points to the loop.
    void detach() {
        valid_ = false;
        timer_.stop();
        loop_ = nullptr;
    }

  private:
    void fire() {
        if (!valid_) return;
        // Keep the task alive even if it invalidates this timer.
        Task task = task_;
        // A one-shot timer ends before its task runs, so the task already sees it as invalid.
        if (timer_.isSingleShot()) invalidate();
        task();
    }

    QtRunLoop* loop_;
    Task task_;
    QTimer timer_;
    bool valid_ = true;
};

QtRunLoop::QtRunLoop() = default;

QtRunLoop::~QtRunLoop() {
    for (auto& timer : timers_)
        timer->detach();
}

void QtRunLoop::post(Task task) {
    // Queued even when called on the loop's own thread, so the task does not run inside the
    // caller.
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtRunLoop::postAfter(double seconds, Task task) {
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, &context_, std::move(task));
}

std::shared_ptr<Timer> QtRunLoop::scheduleTimer(double interval, bool repeats, Mode /*mode*/,
                                                Task task) {
    auto timer = std::make_shared<QtTimer>(*this, interval, repeats, std::move(task));
    timers_.push_back(timer);
    return timer;
}

void QtRunLoop::release(const QtTimer* timer) {
    std::erase_if(timers_, [timer](const auto& held) { return held.get() == timer; });
}

// Invalidated timers stay in the list until their queued release runs, so validity is counted, not
// the list's size.
std::size_t QtRunLoop::activeTimerCount() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const auto& timer) { return timer->isValid(); }));
}

}  // namespace corvel
