#include "platform/linux/InputThread.h"

#include <pthread.h>

#include "platform/Log.h"

namespace corvel {

InputThread::InputThread(DescriptorWatcher& mainWatcher)
    : toMainWatch_(
          mainWatcher.watchReadable(toMain_.fd(), [this] { (void)toMain_.runPending(); })) {}

InputThread::~InputThread() {
    stop();
}

void InputThread::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        // Seen in `top -H` and in a debugger.
        (void)pthread_setname_np(pthread_self(), "corvel-input");
        if (const int result = loop_.run(); result < 0)
            Log::line("❌ The input loop stopped: error " + std::to_string(-result));
    });
}

void InputThread::stop() {
    if (!thread_.joinable()) return;
    loop_.quit();
    thread_.join();
    // What the input loop reported last still reaches the main loop, if it runs again.
}

}  // namespace corvel
