// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/devices/DeviceManager.h"

#include <algorithm>

#include "core/devices/DeviceNameOrder.h"

namespace corvel {

DeviceManager::DeviceManager(std::weak_ptr<AppState> appState, HidService& hid, RunLoop& runLoop,
                             const PreferredLanguages& languages)
    : appState_(std::move(appState)), hid_(hid), runLoop_(runLoop), languages_(languages) {}

void DeviceManager::setupHIDManager() {
    hidManager_ = hid_.createManager();
    if (!hidManager_) return;
    hidManager_->setDeviceMatching({HidMatching{1, 2}});
    std::weak_ptr<DeviceManager> weakSelf = weak_from_this();
    hidManager_->registerDeviceMatchingCallback([weakSelf](const HidDeviceRef&) {
        if (auto self = weakSelf.lock()) self->rescan(nullptr);
    });
    hidManager_->registerDeviceRemovalCallback([weakSelf](const HidDeviceRef& device) {
        if (auto self = weakSelf.lock()) self->rescan(device.get());
    });
}

void DeviceManager::updateDeviceList() {
    rescan(nullptr);
}

std::vector<MouseDevice> DeviceManager::sortedByName(std::vector<MouseDevice> devices,
                                                     const std::string& localeTag) {
    const DeviceNameOrder order(localeTag);
    std::stable_sort(
        devices.begin(), devices.end(),
        [&](const MouseDevice& a, const MouseDevice& b) { return order.less(a.name, b.name); });
    return devices;
}

void DeviceManager::rescan(const HidDevice* leaving) {
    if (!hidManager_) return;
    const auto set = hidManager_->copyDevices();
    if (!set) return;
    std::vector<MouseDevice> devices;
    for (const auto& device : *set) {
        if (!device || device.get() == leaving) continue;
        if (auto record = MouseDevice::from(*device)) devices.push_back(std::move(*record));
    }
    const auto languages = languages_.preferredLanguages();
    publish(sortedByName(std::move(devices), languages.empty() ? "en" : languages.front()));
}

void DeviceManager::publish(std::vector<MouseDevice> devices) {
    std::weak_ptr<DeviceManager> weakSelf = weak_from_this();
    runLoop_.post([weakSelf, devices = std::move(devices)]() mutable {
        auto self = weakSelf.lock();
        if (!self) return;
        auto state = self->appState_.lock();
        if (!state) return;
        state->devices = devices;
        const auto& active = state->activeDeviceID.get();
        const auto listed = [&](const MouseDevice& d) { return active && d.id == *active; };
        if (std::any_of(devices.begin(), devices.end(), listed)) return;

        std::optional<std::string> selection;
        const auto nonApple = std::find_if(devices.begin(), devices.end(),
                                           [](const MouseDevice& d) { return !d.isApple(); });
        if (nonApple != devices.end()) {
            selection = nonApple->id;
        } else if (!devices.empty()) {
            selection = devices.front().id;
        }
        state->activeDeviceID = std::move(selection);
    });
}

}  // namespace corvel
