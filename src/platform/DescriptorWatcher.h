// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace corvel {

// Keeps a file descriptor watched for as long as it lives; destroying it stops the watch. No
// callback follows its destruction.
class DescriptorWatch {
  public:
    virtual ~DescriptorWatch() = default;
};

// Tells the main loop's owner which descriptors to wait on. The callback runs on the main
// thread whenever `fd` is readable, as run-loop work (never inside the caller). It must read
// until the descriptor would block: a watcher may report readiness only on a change (edge
// triggered) or again while data remains (level triggered).
class DescriptorWatcher {
  public:
    using Callback = std::function<void()>;

    virtual ~DescriptorWatcher() = default;
    virtual std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) = 0;
};

}  // namespace corvel
