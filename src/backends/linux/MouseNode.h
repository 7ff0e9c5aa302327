// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvel {

// One mouse event node as udev describes it.
struct MouseNode {
    std::string syspath;  // the event node's sysfs path: the key while it is connected
    std::string devnode;  // /dev/input/eventN
    std::string name;     // made safe to show (MouseIdentity::sanitizeName)
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::uint32_t busType = 0;
    std::string transport;
    std::int64_t location = 0;

    bool operator==(const MouseNode&) const = default;
};

}  // namespace corvel
