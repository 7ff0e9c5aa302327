#pragma once

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DescriptorWatcher.h"

namespace corvel::test {

// A descriptor watcher whose loop the test runs: waitUntil() polls the watched descriptors and
// runs their callbacks until the condition holds, or gives up after a generous deadline (the
// broker runs on a thread of its own, so its answers take real, if short, time).
class WaitingWatcher : public DescriptorWatcher {
  public:
    std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) override {
        auto entry = std::make_shared<Entry>(Entry{fd, std::move(onReadable), true});
        entries_.push_back(entry);
        return std::make_unique<Watch>(entry);
    }

    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            std::erase_if(entries_, [](const auto& e) { return !e->active; });
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            std::vector<pollfd> fds;
            for (const auto& entry : entries_)
                fds.push_back({entry->fd, POLLIN, 0});
            if (fds.empty()) return condition();
            if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
            const auto snapshot = entries_;  // callbacks may add and remove watches
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].revents != 0 && snapshot[i]->active) snapshot[i]->callback();
            }
        }
        return true;
    }

  private:
    struct Entry {
        int fd;
        Callback callback;
        bool active;
    };
    class Watch : public DescriptorWatch {
      public:
        explicit Watch(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Watch() override { entry_->active = false; }

      private:
        std::shared_ptr<Entry> entry_;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace corvel::test
