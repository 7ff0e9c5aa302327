#pragma once

#include "platform/Accessibility.h"
#include "platform/Observable.h"
#include "platform/SettingsLocations.h"

namespace corvel {

// The system's answers for the two input permissions, as observable state. Refreshing never
// prompts the user; only the Accessibility answer decides anything (whether the tap runs).
class PermissionsManager {
  public:
    PermissionsManager(Accessibility& accessibility, SettingsLocations& settings);
    PermissionsManager(const PermissionsManager&) = delete;
    PermissionsManager& operator=(const PermissionsManager&) = delete;

    // Each assignment notifies, so a refresh assigns only an answer that changed.
    Observable<bool> hasAccessibilityPermission{false};
    Observable<bool> hasInputMonitoringPermission{false};

    void checkAccessibilityPermission();
    void checkInputMonitoringPermission();
    void checkPermissions();

    // Open the place in the system's settings where the permission is granted. A location the
    // system does not know does nothing and reports nothing.
    void openAccessibilitySettings();
    void openInputMonitoringSettings();

  private:
    Accessibility& accessibility_;
    SettingsLocations& settings_;
};

}  // namespace corvel
