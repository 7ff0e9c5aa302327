// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "backends/linux/MouseNode.h"
#include "platform/DescriptorWatcher.h"
#include "platform/Signal.h"

struct udev;
struct udev_device;
struct udev_monitor;

namespace corvel {

// The connected mice, from libudev: the event nodes udev marks ID_INPUT_MOUSE=1, never a
// virtual device (our own clones among them). The hot-plug monitor is created before the first
// scan, so no mouse that arrives meanwhile is missed; a mouse seen by both is listed once.
// Arrivals and removals are reported on the main loop, through the descriptor watcher.
class UdevMice {
  public:
    explicit UdevMice(DescriptorWatcher& watcher);
    ~UdevMice();
    UdevMice(const UdevMice&) = delete;
    UdevMice& operator=(const UdevMice&) = delete;

    // False when libudev could not be set up (logged once); the list then stays empty.
    bool available() const { return udev_ != nullptr; }
    const std::vector<MouseNode>& mice() const { return mice_; }

    // Fired after the list has changed.
    Signal<MouseNode> added;
    Signal<MouseNode> removed;

    // Reads every pending hot-plug event. The watcher calls it when the monitor is readable.
    void processMonitorEvents();

    // The node a udev device is, when it is a mouse event node of real hardware.
    static std::optional<MouseNode> describe(udev_device* device);

  private:
    void scan();
    void add(MouseNode node);
    void remove(std::string_view syspath);

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<DescriptorWatch> watch_;
    std::vector<MouseNode> mice_;
};

}  // namespace corvel
