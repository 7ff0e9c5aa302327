#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/AppSettings.h"
#include "models/DeviceProfile.h"
#include "models/MouseDevice.h"
#include "models/SettingsStore.h"
#include "models/TextLookup.h"
#include "platform/LoginItems.h"
#include "platform/Observable.h"
#include "platform/Signal.h"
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

    // The profile in force. The reference stays valid until `deviceProfiles` is next assigned;
    // read it when needed, never keep it.
    const DeviceProfile& getActiveProfile() const;
    // Where a new profile starts, and what "Restore defaults" restores, on this platform.
    const DeviceProfile& defaultProfile() const { return defaults_; }
    // Stores an edited profile (under the mouse's id with per-mouse profiles, else shared).
    void updateProfile(const DeviceProfile& profile, const std::string& deviceID);
    void refreshLoginItemStatus();
    void resetAllSettings();
    // The persistent part, as the settings file holds it.
    AppSettings currentSettings() const;
    // Every persistent setting replaced at once (an import): each property notifies as usual,
    // the login item follows, and the file is saved once, when all are stored.
    void replaceSettings(AppSettings settings);

    std::string runtimeStatus() const;
    std::string profileTargetName() const;

  private:
    AppState(AppSettings loaded, std::unique_ptr<SettingsStore>&& persistence,
             LoginItems& loginItems, const TextLookup& texts, DeviceProfile defaults);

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
