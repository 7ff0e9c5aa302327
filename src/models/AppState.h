// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/AppSettings.h"
#include "models/ApplicationRule.h"
#include "models/DeviceProfile.h"
#include "models/MouseDevice.h"
#include "models/SettingsStore.h"
#include "models/TextLookup.h"
#include "platform/LoginItems.h"
#include "platform/Observable.h"
#include "platform/Signal.h"
#include "platform/TrackedApplication.h"
#include "platform/TrackerStatus.h"
#include "platform/UserMessage.h"

namespace corvel {

// The one central, observable state: master switch, login item, shared or per-mouse
// profiles, the detected mice and the tap's runtime status. Every persistent change saves the
// settings file at once (its store may gather quick successions into fewer writes).
class AppState {
  public:
    // `persistence` is the settings file in the program (PersistenceManager); `texts` finds
    // the derived texts in the language chosen now; `defaults` is where a new profile starts
    // on this platform.
    AppState(std::unique_ptr<SettingsStore> persistence, LoginItems& loginItems,
             const TextLookup& texts, DeviceProfile defaults = DeviceProfile::defaults());
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The app's single instance, created by createShared during launch.
    static std::shared_ptr<AppState> shared();
    static std::shared_ptr<AppState> createShared(
        std::unique_ptr<SettingsStore> persistence, LoginItems& loginItems, const TextLookup& texts,
        DeviceProfile defaults = DeviceProfile::defaults());

    // Fire before any property below changes, and after the new value is stored.
    Signal<> objectWillChange;
    Signal<> objectDidChange;

    Observable<bool> isEnabled;
    Observable<bool> launchAtLogin;
    // Kept untranslated: the interface translates them when it shows them.
    Observable<std::optional<UserMessage>> loginItemMessage;
    Observable<bool> applyToAllNonAppleMice;
    Observable<std::vector<MouseDevice>> devices;
    Observable<std::optional<std::string>> activeDeviceID;
    Observable<DeviceProfileMap> deviceProfiles;
    Observable<bool> isEventTapRunning;
    Observable<std::optional<UserMessage>> runtimeMessage;
    // The mouse used last, where the platform tells which mouse each event came from (the
    // router reports it now and then, never per event); none until then. Never saved.
    Observable<std::optional<std::string>> lastUsedDeviceID;
    // What Corvel does for particular applications (saved), and whether it lets every event
    // pass while the window in force fills its screen (saved).
    Observable<ApplicationRules> applicationRules;
    Observable<bool> pauseInFullScreen;
    // The application the desktop says the user works in (under the pointer, else in focus);
    // none while the desktop cannot tell. Never saved.
    Observable<std::optional<TrackedApplication>> applicationInForce;
    // How the desktop's door to it is doing (which integration, tracking or why not).
    Observable<TrackerStatus> applicationTracking;
    // The applications seen in use, the latest first, Corvel's own windows left out (at most
    // mostRecentApplications). Kept by the program between runs, not in the settings file.
    Observable<std::vector<TrackedApplication>> recentApplications;
    // The application whose own settings the pages edit; none: they edit the mouse's profile
    // (or the shared one), as before applications had rules. Never saved.
    Observable<std::optional<std::string>> editedApplicationID;

    static constexpr std::size_t mostRecentApplications = 12;

    // Why Corvel lets every event pass for the application in force, though switched on.
    enum class Pause {
        none,
        applicationOff,  // the application's rule is Off
        fullScreen,      // its window fills its screen, and the user asked to pause then
    };

    // The profile in force: the application in force's own settings when its rule has them,
    // else the mouse's profile (mouseProfile()). The reference stays valid until
    // `deviceProfiles` or `applicationRules` is next assigned; read it when needed, never keep
    // it.
    const DeviceProfile& getActiveProfile() const;
    // The profile of the selected mouse with per-mouse profiles, else the shared one: what is in
    // force where no application's rule is.
    const DeviceProfile& mouseProfile() const;
    // Where a new profile starts, and what "Restore defaults" restores, on this platform.
    const DeviceProfile& defaultProfile() const { return defaults_; }
    // Stores an edited profile (under the mouse's id with per-mouse profiles, else shared).
    void updateProfile(const DeviceProfile& profile, const std::string& deviceID);

    // The rule that counts now: the application in force's. Over Corvel's own windows it is
    // the rule whose settings the pages edit (so the Scrolling page's test list scrolls as that
    // application will), else none. Null when no rule counts.
    const ApplicationRule* ruleInForce() const;
    Pause pause() const;
    // What is in force, as the session is told: "application:" and its id while an
    // application's own settings are, else a mouse's id while its own profile is (the mouse
    // used last, else the selected one), else "shared".
    std::string profileInForceName() const;

    // The profile the pages and the quick controls edit: the edited application's own
    // settings, else mouseProfile(). The reference lives as getActiveProfile()'s does.
    const DeviceProfile& editedProfile() const;
    // Stores it where it belongs: in the edited application's rule, else as updateProfile does
    // for the selected mouse (or the shared profile).
    void updateEditedProfile(const DeviceProfile& profile);

    // A rule for `application` with its own settings, which start as a copy of the profile in
    // force. False when it has one already, or when it is Corvel itself or has no id.
    bool addApplicationRule(const TrackedApplication& application);
    void setApplicationMode(const std::string& id, ApplicationMode mode);
    void removeApplicationRule(const std::string& id);
    // The desktop's latest word on the application in use: assigned when it differs, and noted
    // among the recent applications.
    void noteApplicationInForce(const std::optional<TrackedApplication>& application);
    // The same for the door's status.
    void noteApplicationTracking(const TrackerStatus& status);
    void refreshLoginItemStatus();
    void resetAllSettings();
    // The persistent part, as the settings file holds it.
    AppSettings currentSettings() const;
    // Every persistent setting replaced at once (an import): each property notifies as usual,
    // the login item follows, and the file is saved once, when all are stored.
    void replaceSettings(AppSettings settings);

    std::string runtimeStatus() const;
    // The name of the profile the pages edit: the edited application's, else mouseTargetName().
    std::string profileTargetName() const;
    // "Shared mouse profile", the selected mouse's name, or "Default mouse profile".
    std::string mouseTargetName() const;

  private:
    AppState(AppSettings loaded, std::unique_ptr<SettingsStore>&& persistence,
             LoginItems& loginItems, const TextLookup& texts, DeviceProfile defaults);

    // The edited application's rule while it has its own settings, else null.
    const ApplicationRule* editedRule() const;
    void editRules(const std::function<void(ApplicationRules&)>& change);

    void updateLoginItem();
    void saveSettings();
    // Sets launchAtLogin from the system's status without pushing it back; returns the status.
    int alignLaunchAtLoginWithSystem();

    std::unique_ptr<SettingsStore> persistence_;
    LoginItems& loginItems_;
    const TextLookup& texts_;
    const DeviceProfile defaults_;
    bool syncingLoginItem_ = false;
    bool replacing_ = false;  // saves wait for the last setting of a replacement
};

}  // namespace corvel
