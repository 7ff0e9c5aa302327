// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/StopSignalHandler.h"

#include <csignal>
#include <utility>

namespace corvel {

// Turns SIGTSTP and SIGCONT, read on the input loop, into suspending and resuming the event
// services. SIGSTOP is raised last, so the process freezes only after beforeStop_ and suspend()
// have run.
StopSignalHandler::StopSignalHandler(DescriptorWatcher& inputLoop, LinuxEventServices& events,
                                     std::function<void()> beforeStop)
    : events_(events),
      beforeStop_(std::move(beforeStop)),
      watch_(inputLoop, {SIGTSTP, SIGCONT}, [this](int signal) { handle(signal); }) {}

void StopSignalHandler::handle(int signal) {
    if (signal == SIGTSTP) {
        if (beforeStop_) beforeStop_();
        events_.suspend();
        (void)std::raise(SIGSTOP);
    } else {
        events_.resume();
    }
}

}  // namespace corvel
