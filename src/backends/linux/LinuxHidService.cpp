// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxHidService.h"

#include <algorithm>

namespace corvel {

// Presents mouse nodes as HID devices and reports their arrival and removal as run loop callbacks.
// Events from the shared mouse list and the replay in open() both go through deliver(), which
// checks the manager's flags and posts the callback. Criteria, the matching callback and
// scheduling must therefore come before open(), or the mice already present are not announced. A
// property with an unknown key, or with no vendor, product or name to give, comes back empty.
HidProperty LinuxHidDevice::property(std::string_view key) const {
    if (key == "VendorID" && node_.vendorID) return *node_.vendorID;
    if (key == "ProductID" && node_.productID) return *node_.productID;
    if (key == "Product" && !node_.name.empty()) return node_.name;
    if (key == "Transport") return node_.transport;
    if (key == "LocationID") return node_.location;
    return {};
}

class LinuxHidService::Manager : public HidManager {
  public:
    Manager(UdevMice& mice, RunLoop& runLoop) : mice_(mice), runLoop_(runLoop) {
        addedSubscription_ = mice.added.subscribe([this](const MouseNode& node) {
            if (matching_) deliver(matching_, node);
        });
        removedSubscription_ = mice.removed.subscribe([this](const MouseNode& node) {
            if (removal_) deliver(removal_, node);
        });
    }

    void setDeviceMatching(const std::vector<HidMatching>& criteria) override {
        // One mouse criterion among several is enough; an empty list matches nothing, so no device
        // is listed or announced.
        matchesMice_ = std::any_of(criteria.begin(), criteria.end(), [](const HidMatching& m) {
            return m.usagePage == 1 && m.usage == 2;
        });
    }
    void registerDeviceMatchingCallback(DeviceCallback callback) override {
        matching_ = std::move(callback);
    }
    void registerDeviceRemovalCallback(DeviceCallback callback) override {
        removal_ = std::move(callback);
    }
    void scheduleWithRunLoop(RunLoop::Mode) override { scheduled_ = true; }
    void unscheduleFromRunLoop(RunLoop::Mode) override { scheduled_ = false; }
    Status open() override {
        // Set before the replay below, because deliver() drops every node while open_ is false.
        open_ = true;
        if (matching_) {
            for (const MouseNode& node : mice_.mice())
                deliver(matching_, node);
        }
        return Status::success();
    }
    Status close() override {
        open_ = false;
        return Status::success();
    }
    std::optional<std::vector<HidDeviceRef>> copyDevices() const override {
        std::vector<HidDeviceRef> devices;
        // Depends on the criteria alone: the list can be read before open() or scheduling.
        if (!matchesMice_) return devices;
        for (const MouseNode& node : mice_.mice())
            devices.push_back(std::make_shared<LinuxHidDevice>(node));
        return devices;
    }

  private:
    // Callbacks come from the run loop, like the system's; none after the manager is gone.
    void deliver(const DeviceCallback& callback, const MouseNode& node) {
        if (!scheduled_ || !open_ || !matchesMice_) return;
        // The posted task can outlive the manager, so it carries a weak reference and tests that
        // before it reads any member.
        std::weak_ptr<bool> alive = alive_;
        auto device = std::make_shared<LinuxHidDevice>(node);
        runLoop_.post([this, alive, callback, device] {
            // Checked again because the manager may have been closed or unscheduled between the
            // post and this run.
            if (alive.expired() || !scheduled_ || !open_) return;
            callback(device);
        });
    }

    UdevMice& mice_;
    RunLoop& runLoop_;
    DeviceCallback matching_;
    DeviceCallback removal_;
    bool matchesMice_ = false;
    bool scheduled_ = false;
    bool open_ = false;
    Subscription addedSubscription_;
    Subscription removedSubscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<HidManager> LinuxHidService::createManager() {
    // Callers must handle a null manager.
    if (!mice_.available()) return nullptr;
    return std::make_unique<Manager>(mice_, runLoop_);
}

}  // namespace corvel
