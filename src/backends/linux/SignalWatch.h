// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/DescriptorWatcher.h"

namespace corvel {

// Signals read as data on a loop (signalfd) instead of interrupting whatever runs: quitting
// on SIGINT, SIGTERM or SIGHUP goes through the program's ordinary way out, and the input loop lets
// go of the mice before SIGTSTP stops the process. The signals must be blocked in every thread
// (blockForWatching, before the first thread starts), or they would not wait for the loop.
class SignalWatch {
  public:
    using Callback = std::function<void(int signal)>;

    // Blocks the signals this program watches in the calling thread and in every thread it
    // starts afterwards: SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT.
    static void blockForWatching();

    // Calls `onSignal` on the watcher's loop for each of `signals` received. Throws
    // std::system_error when the kernel gives no signalfd.
    SignalWatch(DescriptorWatcher& watcher, std::initializer_list<int> signals, Callback onSignal);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

  private:
    void readAll();

    int fd_;
    Callback onSignal_;
    std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace corvel
