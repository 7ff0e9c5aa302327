// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <span>

#include "backends/linux/UinputDevice.h"

namespace corvel {

// Writes to the virtual devices (the mice's copies and the keyboard), saying once when a write
// fails: a device that cannot be written to fails every write the same way.
class DeviceWriter {
  public:
    void write(UinputDevice& device, std::span<const input_event> events);

  private:
    bool warned_ = false;
};

}  // namespace corvel
