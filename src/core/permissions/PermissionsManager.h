// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/Accessibility.h"
#include "platform/Observable.h"
#include "platform/SettingsLocations.h"
#include "platform/SetupCheck.h"

namespace corvel {

// The system's answers for the two input permissions, as observable state. Refreshing never
// prompts the user; only the Accessibility answer decides anything (whether the tap runs).
//
// Where the user sets the program up by hand, the platform's setup check says what stands in
// the way and how to mend it; its last report is kept here beside the answers it explains, and
// is asked for again whenever one of them changes.
class PermissionsManager {
  public:
    // `setup` may be null: nothing to check (the report stays empty). All must outlive this.
    PermissionsManager(Accessibility& accessibility, SettingsLocations& settings,
                       SetupCheck* setup = nullptr);
    ~PermissionsManager();
    PermissionsManager(const PermissionsManager&) = delete;
    PermissionsManager& operator=(const PermissionsManager&) = delete;

    // Each assignment notifies, so a refresh assigns only an answer that changed.
    Observable<bool> hasAccessibilityPermission{false};
    Observable<bool> hasInputMonitoringPermission{false};
    // The setup check's last report (assigned only when it differs), and whether a check is
    // under way (the first report is on its way until then).
    Observable<SetupReport> setupReport{};
    Observable<bool> checkingSetup{false};

    void checkAccessibilityPermission();
    void checkInputMonitoringPermission();
    void checkPermissions();
    // Runs the setup check again. While one runs, a further request runs it once more after it,
    // so the report always reflects what the system looked like at the last request or later.
    void checkSetup();

    // Open the place in the system's settings where the permission is granted. A location the
    // system does not know does nothing and reports nothing.
    void openAccessibilitySettings();
    void openInputMonitoringSettings();

  private:
    void reported(SetupReport report);

    Accessibility& accessibility_;
    SettingsLocations& settings_;
    SetupCheck* setup_;
    bool again_ = false;
    // Tells a report that arrives after this manager is gone that nobody waits for it.
    std::shared_ptr<PermissionsManager*> self_;
};

}  // namespace corvel
