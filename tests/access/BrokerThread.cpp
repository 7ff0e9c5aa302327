// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrokerThread.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-event.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/Log.h"

namespace corvel::test {

BrokerThread::BrokerThread(AccessBrokerConfig config,
                           const std::function<void(const std::string&)>& beforeLoop) {
    char folder[] = "/tmp/corvel-access-XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("mkdtemp");
    folder_ = folder;
    socketPath_ = folder_ + "/access.socket";
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    UniqueFd listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 16) != 0)
        throw std::runtime_error("cannot listen on " + socketPath_);
    if (beforeLoop) beforeLoop(socketPath_);
    previousSink_ = Log::setSink([this](std::string_view line) {
        std::lock_guard guard(logMutex_);
        lines_.emplace_back(line);
    });
    endedFuture_ = ended_.get_future();
    std::promise<void> started;
    auto startedFuture = started.get_future();
    thread_ = std::thread(
        [this, config, &started, fd = listener.release()] { run(config, UniqueFd(fd), started); });
    startedFuture.get();  // rethrows what went wrong on the thread
}

BrokerThread::~BrokerThread() {
    join();
    Log::setSink(std::move(previousSink_));
    ::close(stopFd_);
    ::unlink(socketPath_.c_str());
    ::rmdir(folder_.c_str());
}

void BrokerThread::run(AccessBrokerConfig config, UniqueFd listener, std::promise<void>& started) {
    sd_event* loop = nullptr;
    std::unique_ptr<AccessBroker> broker;
    try {
        if (sd_event_new(&loop) < 0) throw std::runtime_error("sd_event_new");
        auto created = AccessBroker::create(loop, std::move(listener), config);
        if (!created.ok()) throw std::runtime_error(created.error);
        broker = std::move(*created.value);
        sd_event_add_io(
            loop, nullptr, stopFd_, EPOLLIN,
            [](sd_event_source* source, int, std::uint32_t, void*) {
                return sd_event_exit(sd_event_source_get_event(source), 0);
            },
            nullptr);
        started.set_value();
    } catch (...) {
        broker.reset();
        sd_event_unref(loop);
        started.set_exception(std::current_exception());
        ended_.set_value();
        return;
    }
    sd_event_loop(loop);
    broker->stop();  // as the program does once its loop has ended
    broker.reset();
    sd_event_unref(loop);
    ended_.set_value();
}

bool BrokerThread::join(std::chrono::milliseconds limit) {
    if (joined_) return true;
    const bool endedByItself =
        endedFuture_.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    const std::uint64_t one = 1;
    if (!endedByItself && ::write(stopFd_, &one, sizeof one) != sizeof one)
        throw std::runtime_error("cannot stop the broker");
    if (endedFuture_.wait_for(limit) != std::future_status::ready)
        throw std::runtime_error("the broker's loop did not end");
    thread_.join();
    joined_ = true;
    return endedByItself;
}

bool BrokerThread::endsWithin(std::chrono::milliseconds limit) {
    return endedFuture_.wait_for(limit) == std::future_status::ready;
}

std::vector<std::string> BrokerThread::logLines() const {
    std::lock_guard guard(logMutex_);
    return lines_;
}

bool BrokerThread::logged(const std::string& part) const {
    std::lock_guard guard(logMutex_);
    for (const auto& line : lines_) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace corvel::test
