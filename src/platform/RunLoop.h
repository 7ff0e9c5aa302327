// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/Timer.h"

namespace corvel {

// The main thread's run loop. Everything the program does runs on it, one piece at a time.
class RunLoop {
  public:
    using Task = std::function<void()>;

    enum class Mode { defaultMode, commonModes };

    virtual ~RunLoop() = default;

    // Runs on a later turn of the loop, in posting order.
    virtual void post(Task task) = 0;
    // Runs once, no earlier than `seconds` from now.
    virtual void postAfter(double seconds, Task task) = 0;
    // First fires `interval` seconds from now; a one-shot timer invalidates itself after firing.
    virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Mode mode,
                                                 Task task) = 0;
};

}  // namespace corvel
