// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/WorkerThread.h"

#include <poll.h>
#include <pthread.h>

namespace corvel {

// Starts a thread at construction that sleeps in poll until the mailbox has tasks, runs them, and
// is joined by the destructor.
WorkerThread::WorkerThread(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {}

WorkerThread::~WorkerThread() {
    // Set before the push, so the woken loop sees the flag and ends.
    stopping_.store(true);
    mailbox_.push([] {});  // wakes the thread
    thread_.join();
}

void WorkerThread::run() {
    (void)pthread_setname_np(pthread_self(), name_.c_str());
    while (!stopping_.load()) {
        pollfd ready{mailbox_.fd(), POLLIN, 0};
        (void)::poll(&ready, 1, -1);
        (void)mailbox_.runPending();
    }
    (void)mailbox_.runPending();
}

}  // namespace corvel
