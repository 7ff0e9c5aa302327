// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "platform/RunLoop.h"

namespace corvel {

// The program's run loop on Qt's event loop of the main thread. Qt has no run-loop modes: its
// timers keep firing while menus track and windows resize, so both modes behave as the common
// modes. A timer stays scheduled until invalidated (a one-shot one until it fires), whether or
// not the caller keeps the returned handle, as the simulated loop does.
class QtRunLoop : public RunLoop {
  public:
    QtRunLoop();
    ~QtRunLoop() override;

    void post(Task task) override;
    void postAfter(double seconds, Task task) override;
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Mode mode,
                                         Task task) override;

    // Timers that will still fire; the idle program keeps only its permission poll.
    std::size_t activeTimerCount() const;

  private:
    class QtTimer;
    friend class QtTimer;
    void release(const QtTimer* timer);

    QObject context_;
    std::vector<std::shared_ptr<QtTimer>> timers_;
};

}  // namespace corvel
