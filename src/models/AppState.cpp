// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/AppState.h"

#include <algorithm>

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
      applicationRules(
          std::move(loaded.applicationRules), [this] { saveSettings(); }, &objectWillChange,
          &objectDidChange),
      pauseInFullScreen(
          loaded.pauseInFullScreen, [this] { saveSettings(); }, &objectWillChange,
          &objectDidChange),
      applicationInForce(std::nullopt, {}, &objectWillChange, &objectDidChange),
      applicationTracking({}, {}, &objectWillChange, &objectDidChange),
      recentApplications({}, {}, &objectWillChange, &objectDidChange),
      editedApplicationID(std::nullopt, {}, &objectWillChange, &objectDidChange),
      persistence_(std::move(persistence)),
      loginItems_(loginItems),
      texts_(texts),
      defaults_(std::move(defaults)) {
    // Each assignment rewrites the file in the current format: this is how old records migrate.
    deviceProfiles = std::move(loaded.deviceProfiles);
    activeDeviceID = std::move(loaded.activeDeviceID);
}

const DeviceProfile& AppState::getActiveProfile() const {
    if (const ApplicationRule* rule = ruleInForce(); rule && rule->hasOwnSettings())
        return rule->profile;
    return mouseProfile();
}

const DeviceProfile& AppState::mouseProfile() const {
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

const ApplicationRule* AppState::ruleInForce() const {
    const auto& application = applicationInForce.get();
    if (!application) return nullptr;
    if (application->isThisProgram) return editedRule();
    return findRule(applicationRules.get(), application->id);
}

AppState::Pause AppState::pause() const {
    if (const ApplicationRule* rule = ruleInForce(); rule && !rule->hasOwnSettings())
        return Pause::applicationOff;
    const auto& application = applicationInForce.get();
    if (pauseInFullScreen.get() && application && application->fullScreen &&
        !application->isThisProgram)
        return Pause::fullScreen;
    return Pause::none;
}

std::string AppState::profileInForceName() const {
    if (const ApplicationRule* rule = ruleInForce(); rule && rule->hasOwnSettings())
        return "application:" + rule->id;
    if (!applyToAllNonAppleMice.get()) {
        const auto& profiles = deviceProfiles.get();
        for (const auto* mouse : {&lastUsedDeviceID.get(), &activeDeviceID.get()}) {
            if (*mouse && profiles.contains(**mouse)) return **mouse;
        }
    }
    return "shared";
}

const ApplicationRule* AppState::editedRule() const {
    const auto& edited = editedApplicationID.get();
    if (!edited) return nullptr;
    const ApplicationRule* rule = findRule(applicationRules.get(), *edited);
    return rule && rule->hasOwnSettings() ? rule : nullptr;
}

const DeviceProfile& AppState::editedProfile() const {
    if (const ApplicationRule* rule = editedRule()) return rule->profile;
    return mouseProfile();
}

void AppState::updateEditedProfile(const DeviceProfile& profile) {
    if (const ApplicationRule* rule = editedRule()) {
        const std::string id = rule->id;
        editRules([&](ApplicationRules& rules) {
            for (ApplicationRule& each : rules) {
                if (each.id == id) each.profile = profile;
            }
        });
        return;
    }
    updateProfile(profile, activeDeviceID.get().value_or(std::string()));
}

void AppState::editRules(const std::function<void(ApplicationRules&)>& change) {
    ApplicationRules rules = applicationRules.get();
    change(rules);
    applicationRules = std::move(rules);
}

bool AppState::addApplicationRule(const TrackedApplication& application) {
    if (application.id.empty() || application.isThisProgram ||
        findRule(applicationRules.get(), application.id))
        return false;
    ApplicationRule rule{application.id,
                         application.name.empty() ? application.id : application.name,
                         application.icon, ApplicationMode::ownSettings, getActiveProfile()};
    editRules([&](ApplicationRules& rules) { rules.push_back(std::move(rule)); });
    return true;
}

void AppState::setApplicationMode(const std::string& id, ApplicationMode mode) {
    const ApplicationRule* rule = findRule(applicationRules.get(), id);
    if (!rule || rule->mode == mode) return;
    editRules([&](ApplicationRules& rules) {
        for (ApplicationRule& each : rules) {
            if (each.id == id) each.mode = mode;
        }
    });
    // Only settings of their own can be edited.
    if (mode == ApplicationMode::off && editedApplicationID.get() == id)
        editedApplicationID = std::nullopt;
}

void AppState::removeApplicationRule(const std::string& id) {
    if (!findRule(applicationRules.get(), id)) return;
    if (editedApplicationID.get() == id) editedApplicationID = std::nullopt;
    editRules([&](ApplicationRules& rules) {
        std::erase_if(rules, [&](const ApplicationRule& rule) { return rule.id == id; });
    });
}

void AppState::noteApplicationInForce(const std::optional<TrackedApplication>& application) {
    if (application != applicationInForce.get()) applicationInForce = application;
    if (!application || application->isThisProgram || application->id.empty()) return;
    auto recent = recentApplications.get();
    // The latest word on it (its name in the user's language, its process) replaces the older.
    std::erase_if(recent,
                  [&](const TrackedApplication& seen) { return seen.id == application->id; });
    TrackedApplication seen = *application;
    seen.fullScreen = false;
    recent.insert(recent.begin(), std::move(seen));
    if (recent.size() > mostRecentApplications) recent.resize(mostRecentApplications);
    if (recent != recentApplications.get()) recentApplications = std::move(recent);
}

void AppState::noteApplicationTracking(const TrackerStatus& status) {
    if (status != applicationTracking.get()) applicationTracking = status;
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
    editedApplicationID = std::nullopt;
    // Assigned only when there is something to undo, so that a reset of someone who never used
    // them saves as often as it always did.
    if (!applicationRules.get().empty()) applicationRules = ApplicationRules{};
    if (pauseInFullScreen.get()) pauseInFullScreen = false;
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
    settings.applicationRules = applicationRules.get();
    settings.pauseInFullScreen = pauseInFullScreen.get();
    return settings;
}

void AppState::replaceSettings(AppSettings settings) {
    replacing_ = true;
    isEnabled = settings.isEnabled;
    applyToAllNonAppleMice = settings.applyToAllNonAppleMice;
    // The rules go before the profiles; the application the pages edited may have none now.
    editedApplicationID = std::nullopt;
    applicationRules = std::move(settings.applicationRules);
    pauseInFullScreen = settings.pauseInFullScreen;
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
    if (const ApplicationRule* rule = editedRule()) return rule->name;
    return mouseTargetName();
}

std::string AppState::mouseTargetName() const {
    if (applyToAllNonAppleMice.get()) return texts_.text("Shared mouse profile");
    if (const auto& active = activeDeviceID.get()) {
        for (const auto& device : devices.get()) {
            if (device.id == *active) return device.name;
        }
    }
    return texts_.text("Default mouse profile");
}

}  // namespace corvel
