// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/HidManager.h"

namespace corvel {

// One connected mouse. `id` ("vendor-product-location" in decimal) keys per-mouse profiles.
struct MouseDevice {
    static constexpr std::int64_t appleVendorID = 1452;  // 0x05AC

    std::string id;
    std::string name;
    std::int64_t vendorID = 0;
    std::int64_t productID = 0;
    std::string connectionType;
    bool isEnabled = true;

    // The record for one HID device; none when it lacks an integer vendor or product id.
    static std::optional<MouseDevice> from(const HidDevice& device);

    bool isApple() const { return vendorID == appleVendorID; }
    bool operator==(const MouseDevice&) const = default;
};

}  // namespace corvel
