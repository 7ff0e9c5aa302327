#pragma once

#include <cstdint>
#include <string>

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

    bool isApple() const { return vendorID == appleVendorID; }
    bool operator==(const MouseDevice&) const = default;
};

}  // namespace corvel
