// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimRunLoop.h"
#include "platform/HidManager.h"

namespace corvel {

// A simulated device with fixed properties; absent keys read as absent.
class SimHidDevice : public HidDevice {
  public:
    struct Properties {
        HidProperty vendorID;
        HidProperty productID;
        HidProperty product;
        HidProperty transport;
        HidProperty locationID;
        std::int64_t usagePage = 1;
        std::int64_t usage = 2;
    };
    explicit SimHidDevice(Properties properties) : properties_(std::move(properties)) {}
    HidProperty property(std::string_view key) const override;
    const Properties& properties() const { return properties_; }

  private:
    Properties properties_;
};

// Plugs and unplugs devices; the managers it creates see them through their matching
// criteria, with callbacks delivered on the run loop while scheduled and open.
class SimHidService : public HidService {
  public:
    explicit SimHidService(SimRunLoop& runLoop);
    ~SimHidService() override;

    std::unique_ptr<HidManager> createManager() override;

    std::shared_ptr<SimHidDevice> plug(SimHidDevice::Properties properties);
    void unplug(const std::shared_ptr<SimHidDevice>& device);

    // Scripted behaviour.
    bool refuseManager = false;
    bool copyReturnsNone = false;
    // The system still lists a device while its removal callback runs.
    bool reportRemovedDeviceDuringRemoval = false;

    const std::vector<std::shared_ptr<SimHidDevice>>& devices() const { return devices_; }
    int openManagers() const;
    int scheduledManagers() const;

  private:
    class Manager;
    friend class Manager;

    SimRunLoop& runLoop_;
    std::vector<std::shared_ptr<SimHidDevice>> devices_;
    std::vector<Manager*> managers_;
    std::shared_ptr<SimHidDevice> removing_;
};

}  // namespace corvel
