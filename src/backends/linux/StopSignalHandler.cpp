#include "backends/linux/StopSignalHandler.h"

#include <csignal>

namespace corvel {

StopSignalHandler::StopSignalHandler(DescriptorWatcher& inputLoop, LinuxEventServices& events)
    : events_(events),
      watch_(inputLoop, {SIGTSTP, SIGCONT}, [this](int signal) { handle(signal); }) {}

void StopSignalHandler::handle(int signal) {
    if (signal == SIGTSTP) {
        events_.suspend();
        (void)std::raise(SIGSTOP);
    } else {
        events_.resume();
    }
}

}  // namespace corvel
