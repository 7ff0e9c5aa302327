// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/MouseDevice.h"

namespace corvel {

namespace {

std::optional<std::int64_t> integer(const HidDevice& device, std::string_view key) {
    const auto value = device.property(key);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    return std::nullopt;
}

std::string text(const HidDevice& device, std::string_view key, std::string_view fallback) {
    const auto value = device.property(key);
    if (const auto* t = std::get_if<std::string>(&value)) return *t;
    return std::string(fallback);
}

}  // namespace

std::optional<MouseDevice> MouseDevice::from(const HidDevice& device) {
    const auto vendor = integer(device, "VendorID");
    const auto product = integer(device, "ProductID");
    if (!vendor || !product) return std::nullopt;
    const auto location = integer(device, "LocationID").value_or(0);
    MouseDevice record;
    record.id =
        std::to_string(*vendor) + "-" + std::to_string(*product) + "-" + std::to_string(location);
    record.name = text(device, "Product", "Unknown Mouse");
    record.vendorID = *vendor;
    record.productID = *product;
    record.connectionType = text(device, "Transport", "USB");
    record.isEnabled = true;
    return record;
}

}  // namespace corvel
