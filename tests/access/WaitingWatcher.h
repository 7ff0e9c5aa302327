// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

#include "support/ListedWatcher.h"

namespace corvel::test {

// A descriptor watcher whose loop the test runs: waitUntil() polls the watched descriptors and
// runs their callbacks until the condition holds, or gives up after a generous deadline (the
// broker runs on a thread of its own, so its answers take real, if short, time).
class WaitingWatcher : public ListedWatcher {
  public:
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            const auto entries = liveEntries();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            std::vector<pollfd> fds;
            for (const auto& entry : entries)
                fds.push_back({entry->fd, POLLIN, 0});
            if (fds.empty()) return condition();
            if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].revents != 0 && entries[i]->active) entries[i]->callback();
            }
        }
        return true;
    }
};

}  // namespace corvel::test
