// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "models/AppState.h"
#include "models/MouseDevice.h"
#include "platform/HidManager.h"
#include "platform/PreferredLanguages.h"
#include "platform/RunLoop.h"

namespace corvel {

// Watches the connected mice, publishes them sorted by name to the central state and keeps
// the selected mouse valid whenever the list changes.
class DeviceManager : public std::enable_shared_from_this<DeviceManager> {
  public:
    DeviceManager(std::weak_ptr<AppState> appState, HidService& hid, RunLoop& runLoop,
                  const PreferredLanguages& languages);

    // Creates the HID manager (the platform may refuse), matches mice (usage page 1, usage 2)
    // and registers the callbacks. Neither schedules nor opens it.
    void setupHIDManager();
    HidManager* hidManager() const { return hidManager_.get(); }

    // Rescans every matching device and publishes the result on a later run-loop turn.
    void updateDeviceList();

    // Sorted by name as a file browser sorts; the order of equal names is kept.
    static std::vector<MouseDevice> sortedByName(std::vector<MouseDevice> devices,
                                                 const std::string& localeTag);

  private:
    // `leaving` is a device whose removal is being reported: some systems still list it.
    void rescan(const HidDevice* leaving);
    void publish(std::vector<MouseDevice> devices);

    std::weak_ptr<AppState> appState_;
    HidService& hid_;
    RunLoop& runLoop_;
    const PreferredLanguages& languages_;
    std::unique_ptr<HidManager> hidManager_;
};

}  // namespace corvel
