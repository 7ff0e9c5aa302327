// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "access/AccessBroker.h"
#include "platform/Log.h"

namespace corvel::test {

// The broker on its own sd-event loop and thread, listening on a socket in a temporary folder,
// as systemd would hand it over. Its log lines are kept (the sink is shared with the test's
// thread, hence the lock).
class BrokerThread {
  public:
    // `beforeLoop` runs on the calling thread once the socket listens and before the loop
    // starts: a client it connects is waiting when the broker first looks.
    explicit BrokerThread(AccessBrokerConfig config,
                          const std::function<void(const std::string&)>& beforeLoop = {});
    ~BrokerThread();
    BrokerThread(const BrokerThread&) = delete;
    BrokerThread& operator=(const BrokerThread&) = delete;

    const std::string& socketPath() const { return socketPath_; }
    // Ends the loop and waits for the thread; true when the loop had already ended by itself.
    bool join(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Whether the loop ends by itself within `limit`.
    bool endsWithin(std::chrono::milliseconds limit);
    std::vector<std::string> logLines() const;
    bool logged(const std::string& part) const;

  private:
    void run(AccessBrokerConfig config, UniqueFd listener, std::promise<void>& started);

    std::string folder_;
    std::string socketPath_;
    int stopFd_ = -1;
    std::thread thread_;
    std::promise<void> ended_;
    std::future<void> endedFuture_;
    bool joined_ = false;
    mutable std::mutex logMutex_;
    std::vector<std::string> lines_;
    Log::Sink previousSink_;
};

}  // namespace corvel::test
