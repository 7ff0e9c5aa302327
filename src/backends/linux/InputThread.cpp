// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/InputThread.h"

#include <pthread.h>
#include <unistd.h>

#include "platform/Log.h"

namespace corvel {

InputThread::InputThread(DescriptorWatcher& mainWatcher, Scheduling scheduling)
    : toMainWatch_(
          mainWatcher.watchReadable(toMain_.fd(), [this] { (void)toMain_.runPending(); })) {
    if (scheduling == Scheduling::realtime)
        realtime_ = std::make_unique<RealtimePriority>(mainWatcher);
}

InputThread::~InputThread() {
    stop();
}

void InputThread::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        // Seen in `top -H` and in a debugger.
        (void)pthread_setname_np(pthread_self(), "corvel-input");
        askForRealtime();
        if (const int result = loop_.run(); result < 0)
            Log::line("❌ The input loop stopped: error " + std::to_string(-result));
    });
}

// On the input thread, before its loop runs. The desktop's broker is asked from a worker the
// main loop starts, as its answer may take a while.
void InputThread::askForRealtime() {
    if (!realtime_ || realtime_->raiseCallingThread() != RealtimePriority::Outcome::askBroker)
        return;
    toMain_.push([this, self = gettid()] {
        brokerCall_ = std::make_unique<WorkerThread>("corvel-priority");
        brokerCall_->perform([this, self] { realtime_->raiseThroughBroker(self); });
    });
}

void InputThread::stop() {
    if (!thread_.joinable()) return;
    loop_.quit();
    thread_.join();
    // What the input loop reported last still reaches the main loop, if it runs again.
}

}  // namespace corvel
