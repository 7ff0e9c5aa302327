// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "backends/linux/MouseNode.h"
#include "backends/linux/UdevMice.h"
#include "platform/HidManager.h"
#include "platform/RunLoop.h"

namespace corvel {

// One mouse event node as a HID device: vendor, product, name, transport and location.
class LinuxHidDevice : public HidDevice {
  public:
    explicit LinuxHidDevice(MouseNode node) : node_(std::move(node)) {}
    HidProperty property(std::string_view key) const override;
    const MouseNode& node() const { return node_; }

  private:
    MouseNode node_;
};

// HID managers over udev's list of mice. Only the mouse criteria (usage page 1, usage 2) match
// anything: udev's mouse nodes are what the system calls mice. Callbacks come from the main
// loop while a manager is scheduled and open; a removed mouse has left copyDevices() by then.
class LinuxHidService : public HidService {
  public:
    LinuxHidService(UdevMice& mice, RunLoop& runLoop) : mice_(mice), runLoop_(runLoop) {}
    // None when udev is not available.
    std::unique_ptr<HidManager> createManager() override;

  private:
    class Manager;
    UdevMice& mice_;
    RunLoop& runLoop_;
};

}  // namespace corvel
