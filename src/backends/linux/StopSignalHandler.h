// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "backends/linux/LinuxEventServices.h"
#include "backends/linux/SignalWatch.h"
#include "platform/DescriptorWatcher.h"

namespace corvel {

// Stopped from the terminal (Ctrl+Z, SIGTSTP), the process first lets go of the mice (what was
// queued passed on, nothing left pressed on the copies), then stops; going on again (SIGCONT),
// it takes them again once nothing is pressed. The signals are read on the input loop, where
// the mice live.
class StopSignalHandler {
  public:
    // `beforeStop` runs first of all when the process is about to be stopped.
    StopSignalHandler(DescriptorWatcher& inputLoop, LinuxEventServices& events,
                      std::function<void()> beforeStop = {});

  private:
    void handle(int signal);

    LinuxEventServices& events_;
    std::function<void()> beforeStop_;
    SignalWatch watch_;
};

}  // namespace corvel
