// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/DeviceWriter.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace corvel {

// Once one failure has been logged, later ones stay silent for this object's lifetime, even if
// writes succeed in between.
void DeviceWriter::write(UinputDevice& device, std::span<const input_event> events) {
    if (device.write(events) || warned_) return;
    warned_ = true;
    Log::line(std::string("⚠️ Writing to a virtual device failed: ") + std::strerror(errno));
}

}  // namespace corvel
