#pragma once

#include <string_view>

#include "platform/Accessibility.h"
#include "platform/Observable.h"
#include "platform/Workspace.h"

namespace corvel {

// The system's answers for the two input permissions, as observable state. Refreshing never
// prompts the user; only the Accessibility answer decides anything (whether the tap runs).
class PermissionsManager {
  public:
    static constexpr std::string_view accessibilitySettingsLocation =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr std::string_view inputMonitoringSettingsLocation =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent";

    PermissionsManager(Accessibility& accessibility, Workspace& workspace);
    PermissionsManager(const PermissionsManager&) = delete;
    PermissionsManager& operator=(const PermissionsManager&) = delete;

    // Each assignment notifies, so a refresh assigns only an answer that changed.
    Observable<bool> hasAccessibilityPermission{false};
    Observable<bool> hasInputMonitoringPermission{false};

    void checkAccessibilityPermission();
    void checkInputMonitoringPermission();
    void checkPermissions();

    // Open the matching list of the system's privacy settings. A location the system does not
    // know does nothing and reports nothing.
    void openAccessibilitySettings();
    void openInputMonitoringSettings();

  private:
    Accessibility& accessibility_;
    Workspace& workspace_;
};

}  // namespace corvel
