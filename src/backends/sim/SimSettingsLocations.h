// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "backends/sim/SimWorkspace.h"
#include "platform/SettingsLocations.h"

namespace corvel {

// The system settings of the desktop the program was first written for, opened by location
// through the simulated workspace (which records them).
class SimSettingsLocations : public SettingsLocations {
  public:
    static constexpr std::string_view accessibilityLocation =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr std::string_view inputMonitoringLocation =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent";
    static constexpr std::string_view loginItemsLocation =
        "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";

    explicit SimSettingsLocations(SimWorkspace& workspace) : workspace_(workspace) {}

    // What opening the login items shows, as a test or a picture sets it.
    LoginItemsPlace place = LoginItemsPlace::loginItemsSettings;
    LoginItemsPlace loginItemsPlace() const override { return place; }

    bool open(SettingsLocation location) override {
        switch (location) {
            case SettingsLocation::accessibility:
                return workspace_.openLocation(accessibilityLocation);
            case SettingsLocation::inputMonitoring:
                return workspace_.openLocation(inputMonitoringLocation);
            case SettingsLocation::loginItems:
                return workspace_.openLocation(loginItemsLocation);
        }
        return false;
    }

  private:
    SimWorkspace& workspace_;
};

}  // namespace corvel
