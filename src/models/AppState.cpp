#include "models/AppState.h"

namespace corvel {

namespace {
std::shared_ptr<AppState>& sharedInstance() {
    static std::shared_ptr<AppState> instance;
    return instance;
}
}  // namespace

std::shared_ptr<AppState> AppState::shared() {
    return sharedInstance();
}

std::shared_ptr<AppState> AppState::createShared(std::unique_ptr<SettingsStore> persistence,
                                                 LoginItems& loginItems, const TextLookup& texts,
                                                 DeviceProfile defaults) {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_shared<AppState>(std::move(persistence), loginItems, texts,
                                              std::move(defaults));
    }
    return instance;
}

AppState::AppState(std::unique_ptr<SettingsStore> persistence, LoginItems& loginItems,
                   const TextLookup& texts, DeviceProfile defaults)
    : AppState(persistence->loadSettings(), std::move(persistence), loginItems, texts,
               std::move(defaults)) {}

AppState::AppState(AppSettings loaded, std::unique_ptr<SettingsStore>&& persistence,
                   LoginItems& loginItems, const TextLookup& texts, DeviceProfile defaults)
    : isEnabled(
          loaded.isEnabled, [this] { saveSettings(); }, &objectWillChange, &objectDidChange),
      launchAtLogin(
          loaded.launchAtLogin,
          [this] {
              // While aligning with the system, the value came from the system: push nothing.
              if (syncingLoginItem_) return;
              updateLoginItem();
              saveSettings();
          },
          &objectWillChange, &objectDidChange),
      loginItemMessage(std::nullopt, {}, &objectWillChange, &objectDidChange),
      applyToAllNonAppleMice(
          loaded.applyToAllNonAppleMice, [this] { saveSettings(); }, &objectWillChange,
          &objectDidChange),
      devices({}, {}, &objectWillChange, &objectDidChange),
      activeDeviceID(
          std::nullopt, [this] { saveSettings(); }, &objectWillChange, &objectDidChange),
      deviceProfiles(
          {}, [this] { saveSettings(); }, &objectWillChange, &objectDidChange),
      isEventTapRunning(false, {}, &objectWillChange, &objectDidChange),
      runtimeMessage(std::nullopt, {}, &objectWillChange, &objectDidChange),
      lastUsedDeviceID(std::nullopt, {}, &objectWillChange, &objectDidChange),
      persistence_(std::move(persistence)),
      loginItems_(loginItems),
      texts_(texts),
      defaults_(std::move(defaults)) {
    // Each assignment rewrites the file in the current format: this is how old records migrate.
    deviceProfiles = std::move(loaded.deviceProfiles);
    activeDeviceID = std::move(loaded.activeDeviceID);
}

const DeviceProfile& AppState::getActiveProfile() const {
    const auto& profiles = deviceProfiles.get();
    if (!applyToAllNonAppleMice.get() && activeDeviceID.get()) {
        if (auto it = profiles.find(*activeDeviceID.get()); it != profiles.end()) return it->second;
    }
    if (auto it = profiles.find(AppSettings::sharedProfileKey); it != profiles.end()) {
        return it->second;
    }
    if (auto it = profiles.find(std::string_view{}); it != profiles.end()) return it->second;
    return defaults_;
}

void AppState::updateProfile(const DeviceProfile& profile, const std::string& deviceID) {
    const std::string key = (!applyToAllNonAppleMice.get() && !deviceID.empty())
                                ? deviceID
                                : std::string(AppSettings::sharedProfileKey);
    auto profiles = deviceProfiles.get();
    profiles.insert_or_assign(key, profile);
    deviceProfiles = std::move(profiles);
}

int AppState::alignLaunchAtLoginWithSystem() {
    syncingLoginItem_ = true;
    const int status = loginItems_.status();
    launchAtLogin = status == LoginItems::enabled || status == LoginItems::requiresApproval;
    syncingLoginItem_ = false;
    return status;
}

void AppState::refreshLoginItemStatus() {
    const int status = alignLaunchAtLoginWithSystem();
    loginItemMessage = status == LoginItems::requiresApproval
                           ? std::optional<UserMessage>(UserMessage(
                                 "Allow Corvel in System Settings → General → Login Items."))
                           : std::nullopt;
    saveSettings();
}

void AppState::updateLoginItem() {
    Status result;
    if (launchAtLogin.get()) {
        if (loginItems_.status() == LoginItems::enabled) {
            refreshLoginItemStatus();
            return;
        }
        result = loginItems_.registerItem();
    } else {
        result = loginItems_.unregisterItem();
    }
    if (result.ok()) {
        refreshLoginItemStatus();
        return;
    }
    alignLaunchAtLoginWithSystem();
    loginItemMessage =
        UserMessage("Could not update login item: %@", std::vector<UserMessage>{result.message});
}

void AppState::resetAllSettings() {
    isEnabled = true;
    launchAtLogin = false;
    applyToAllNonAppleMice = true;
    deviceProfiles = DeviceProfileMap{};
    std::optional<std::string> firstNonApple;
    for (const auto& device : devices.get()) {
        if (!device.isApple()) {
            firstNonApple = device.id;
            break;
        }
    }
    activeDeviceID = std::move(firstNonApple);
}

AppSettings AppState::currentSettings() const {
    AppSettings settings;
    settings.isEnabled = isEnabled.get();
    settings.launchAtLogin = launchAtLogin.get();
    settings.applyToAllNonAppleMice = applyToAllNonAppleMice.get();
    settings.deviceProfiles = deviceProfiles.get();
    settings.activeDeviceID = activeDeviceID.get();
    return settings;
}

void AppState::replaceSettings(AppSettings settings) {
    replacing_ = true;
    isEnabled = settings.isEnabled;
    applyToAllNonAppleMice = settings.applyToAllNonAppleMice;
    deviceProfiles = std::move(settings.deviceProfiles);
    activeDeviceID = std::move(settings.activeDeviceID);
    // Last: it asks the system, which may take its own view of it.
    launchAtLogin = settings.launchAtLogin;
    replacing_ = false;
    saveSettings();
}

void AppState::saveSettings() {
    if (replacing_) return;
    persistence_->saveSettings(currentSettings());
}

std::string AppState::runtimeStatus() const {
    if (!isEnabled.get()) return texts_.text("Paused");
    return texts_.text(isEventTapRunning.get() ? "Active" : "Setup needed");
}

std::string AppState::profileTargetName() const {
    if (applyToAllNonAppleMice.get()) return texts_.text("Shared mouse profile");
    if (const auto& active = activeDeviceID.get()) {
        for (const auto& device : devices.get()) {
            if (device.id == *active) return device.name;
        }
    }
    return texts_.text("Default mouse profile");
}

}  // namespace corvel
