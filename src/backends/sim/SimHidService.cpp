// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimHidService.h"

#include <algorithm>

namespace corvel {

// Stands in for the system's HID layer: plugging or unplugging a device tells each registered
// manager, which filters it by its criteria and queues the callback on the run loop. Managers and
// service hold plain pointers to one another; a manager leaves the list when destroyed, and a
// dying service detaches those that remain, so either may go first. Property keys other than the
// five handled here read as absent.
HidProperty SimHidDevice::property(std::string_view key) const {
    if (key == "VendorID") return properties_.vendorID;
    if (key == "ProductID") return properties_.productID;
    if (key == "Product") return properties_.product;
    if (key == "Transport") return properties_.transport;
    if (key == "LocationID") return properties_.locationID;
    return {};
}

class SimHidService::Manager : public HidManager {
  public:
    explicit Manager(SimHidService& service) : service_(&service) {
        service.managers_.push_back(this);
    }
    ~Manager() override {
        if (service_) std::erase(service_->managers_, this);
    }

    void setDeviceMatching(const std::vector<HidMatching>& criteria) override {
        criteria_ = criteria;
    }
    void registerDeviceMatchingCallback(DeviceCallback callback) override {
        matching_ = std::move(callback);
    }
    void registerDeviceRemovalCallback(DeviceCallback callback) override {
        removal_ = std::move(callback);
    }
    void scheduleWithRunLoop(RunLoop::Mode) override { scheduled = true; }
    void unscheduleFromRunLoop(RunLoop::Mode) override { scheduled = false; }
    // Devices already present are announced here, but only if the manager has been scheduled and
    // given a matching callback first; scheduling or registering later replays nothing.
    Status open() override {
        isOpen = true;
        if (service_) {
            for (const auto& device : service_->devices_)
                deviceArrived(device);
        }
        return Status::success();
    }
    // Callbacks already queued are dropped as well, unless the manager is open again by the time
    // they run.
    Status close() override {
        isOpen = false;
        return Status::success();
    }
    std::optional<std::vector<HidDeviceRef>> copyDevices() const override {
        if (!service_ || service_->copyReturnsNone) return std::nullopt;
        std::vector<HidDeviceRef> out;
        for (const auto& device : service_->devices_) {
            if (matches(*device)) out.push_back(device);
        }
        // unplug() has already erased the device from devices_, so adding it back here does not
        // list it twice.
        if (service_->removing_ && matches(*service_->removing_))
            out.push_back(service_->removing_);
        return out;
    }

    // Page and usage must both match one entry, and an empty list matches nothing. With criteria
    // of page 1 and usage 2, a device with default properties matches and one with usage 6 does
    // not.
    bool matches(const SimHidDevice& device) const {
        return std::any_of(criteria_.begin(), criteria_.end(), [&](const HidMatching& m) {
            return m.usagePage == device.properties().usagePage &&
                   m.usage == device.properties().usage;
        });
    }
    bool delivering() const { return scheduled && isOpen; }

    void deviceArrived(const std::shared_ptr<SimHidDevice>& device) {
        if (!delivering() || !matches(*device) || !matching_) return;
        deliver(matching_, device, false);
    }
    void deviceLeft(const std::shared_ptr<SimHidDevice>& device) {
        if (!delivering() || !matches(*device) || !removal_) return;
        deliver(removal_, device, true);
    }

    void detach() { service_ = nullptr; }

    bool scheduled = false;
    bool isOpen = false;

  private:
    // Callbacks come from the run loop, like the system's.
    void deliver(const DeviceCallback& callback, std::shared_ptr<SimHidDevice> device,
                 bool removal) {
        std::weak_ptr<bool> alive = alive_;
        service_->runLoop_.post([this, alive, callback, device, removal] {
            // The alive test comes first because the manager may already be gone, and the other
            // two read its members. Those are checked again at this point because the manager may
            // have been closed, unscheduled or detached since the callback was queued.
            if (alive.expired() || !delivering() || !service_) return;
            if (removal && service_->reportRemovedDeviceDuringRemoval) service_->removing_ = device;
            callback(device);
            if (service_) service_->removing_ = nullptr;
        });
    }

    SimHidService* service_;
    std::vector<HidMatching> criteria_;
    DeviceCallback matching_;
    DeviceCallback removal_;
    // Lets callbacks still queued on the run loop notice that the manager is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

SimHidService::SimHidService(SimRunLoop& runLoop) : runLoop_(runLoop) {}

SimHidService::~SimHidService() {
    for (auto* manager : managers_)
        manager->detach();
}

std::unique_ptr<HidManager> SimHidService::createManager() {
    if (refuseManager) return nullptr;
    return std::make_unique<Manager>(*this);
}

std::shared_ptr<SimHidDevice> SimHidService::plug(SimHidDevice::Properties properties) {
    auto device = std::make_shared<SimHidDevice>(std::move(properties));
    devices_.push_back(device);
    for (auto* manager : managers_)
        manager->deviceArrived(device);
    return device;
}

void SimHidService::unplug(const std::shared_ptr<SimHidDevice>& device) {
    // An unknown or already unplugged device is ignored, so it causes no second removal callback.
    // Erasing comes before the managers are told, so devices_ no longer holds it when they react.
    if (std::erase(devices_, device) == 0) return;
    for (auto* manager : managers_)
        manager->deviceLeft(device);
}

int SimHidService::openManagers() const {
    return static_cast<int>(std::count_if(managers_.begin(), managers_.end(),
                                          [](const Manager* m) { return m->isOpen; }));
}

// Scheduling and opening are counted apart, since either can hold without the other.
int SimHidService::scheduledManagers() const {
    return static_cast<int>(std::count_if(managers_.begin(), managers_.end(),
                                          [](const Manager* m) { return m->scheduled; }));
}

}  // namespace corvel
