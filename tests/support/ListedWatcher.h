// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/DescriptorWatcher.h"

namespace corvel::test {

// A descriptor watcher that only keeps the list of its watches, for a test to run them as its
// loop would: a watch stays listed until its handle goes, and a callback may add or remove
// watches while the list is being run.
class ListedWatcher : public DescriptorWatcher {
  public:
    std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) override {
        auto entry = std::make_shared<Entry>(Entry{fd, std::move(onReadable), true});
        entries_.push_back(entry);
        return std::make_unique<Watch>(entry);
    }

  protected:
    struct Entry {
        int fd;
        Callback callback;
        bool active;
    };

    // The watches whose handles still live, listed in the order they were made.
    std::vector<std::shared_ptr<Entry>> liveEntries() {
        std::erase_if(entries_, [](const auto& e) { return !e->active; });
        return entries_;
    }

  private:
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
