// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/SignalWatch.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace corvel {

// Turns blocked signals into callbacks on a loop: the mask set here keeps them pending, a signalfd
// makes them readable, and readAll() passes each number on.
void SignalWatch::blockForWatching() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT})
        sigaddset(&set, signal);
    (void)pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatch::SignalWatch(DescriptorWatcher& watcher, std::initializer_list<int> signals,
                         Callback onSignal)
    : onSignal_(std::move(onSignal)) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : signals)
        sigaddset(&set, signal);
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    watch_ = watcher.watchReadable(fd_, [this] { readAll(); });
}

SignalWatch::~SignalWatch() {
    // The watch goes before the descriptor is closed, so the loop never watches a closed or reused
    // number.
    watch_.reset();
    ::close(fd_);
}

void SignalWatch::readAll() {
    signalfd_siginfo info{};
    // Reads until nothing is pending; the non-blocking descriptor then fails the read instead of
    // stalling the loop.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        onSignal_(static_cast<int>(info.ssi_signo));
}

}  // namespace corvel
