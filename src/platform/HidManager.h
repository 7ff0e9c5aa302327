// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Result.h"
#include "platform/RunLoop.h"

namespace corvel {

// A property value as the HID system reports it: absent, a number or a text.
using HidProperty = std::variant<std::monostate, std::int64_t, std::string>;

// One HID device (an interface of a physical device).
class HidDevice {
  public:
    virtual ~HidDevice() = default;
    // Keys used: "VendorID", "ProductID", "Product", "Transport", "LocationID".
    virtual HidProperty property(std::string_view key) const = 0;
};

using HidDeviceRef = std::shared_ptr<const HidDevice>;

struct HidMatching {
    std::int64_t usagePage;  // 1: generic desktop
    std::int64_t usage;      // 2: mouse
};

// Enumerates and watches matching HID devices. Callbacks arrive on the run loop it is
// scheduled on; the matching callback also fires for devices already present when opened.
class HidManager {
  public:
    using DeviceCallback = std::function<void(const HidDeviceRef& device)>;

    virtual ~HidManager() = default;
    virtual void setDeviceMatching(const std::vector<HidMatching>& criteria) = 0;
    virtual void registerDeviceMatchingCallback(DeviceCallback callback) = 0;
    virtual void registerDeviceRemovalCallback(DeviceCallback callback) = 0;
    virtual void scheduleWithRunLoop(RunLoop::Mode mode) = 0;
    virtual void unscheduleFromRunLoop(RunLoop::Mode mode) = 0;
    virtual Status open() = 0;
    virtual Status close() = 0;
    // The current set of matching devices, or none when the system cannot say.
    virtual std::optional<std::vector<HidDeviceRef>> copyDevices() const = 0;
};

class HidService {
  public:
    virtual ~HidService() = default;
    // May refuse (null).
    virtual std::unique_ptr<HidManager> createManager() = 0;
};

}  // namespace corvel
