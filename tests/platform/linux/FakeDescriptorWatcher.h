#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/DescriptorWatcher.h"

namespace corvel::test {

// A main loop's descriptor watcher that the test drives: fire() runs every watch's callback,
// as a loop would when the descriptors had become readable.
class FakeDescriptorWatcher : public DescriptorWatcher {
  public:
    std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) override {
        auto entry = std::make_shared<Entry>(Entry{fd, std::move(onReadable), true});
        entries_.push_back(entry);
        return std::make_unique<Watch>(entry);
    }

    void fire() {
        const auto snapshot = entries_;  // callbacks may add and remove watches
        for (const auto& entry : snapshot) {
            if (entry->active) entry->callback();
        }
        std::erase_if(entries_, [](const auto& e) { return !e->active; });
    }

    std::size_t watchCount() const {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                      [](const auto& e) { return e->active; }));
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
