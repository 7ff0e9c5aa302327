// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/devices/DeviceManager.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/L10n.h"
#include "models/AppState.h"
#include "platform/Event.h"

#include <algorithm>

namespace corvel {

AppDelegate::AppDelegate(PlatformServices services, const L10n& l10n, StateFactory makeState,
                         StatusBarFactory makeStatusBar)
    : services_(services),
      l10n_(l10n),
      makeState_(std::move(makeState)),
      makeStatusBar_(std::move(makeStatusBar)),
      permissionsManager_(services.accessibility, services.settingsLocations,
                          &services.setupCheck) {}

AppDelegate::~AppDelegate() {
    services_.control.setRequests(nullptr);
}

void AppDelegate::applicationDidFinishLaunching() {
    // The triggers hold the delegate weakly; without an owner they would never fire.
    if (weak_from_this().expired()) {
        throw std::logic_error("AppDelegate must be owned by a std::shared_ptr before launching");
    }
    // 1. The central state; its first use loads (and rewrites) the settings file.
    appState_ = makeState_();

    // 2. The status item.
    if (makeStatusBar_) statusBarController_ = makeStatusBar_(appState_, permissionsManager_);

    // 3. Mouse discovery, created but not yet scheduled.
    deviceManager_ = std::make_shared<DeviceManager>(appState_, services_.hid, services_.runLoop,
                                                     services_.languages);
    deviceManager_->setupHIDManager();

    // 4. The router with its two engines, no tap yet, on the input loop, with what it routes by
    // kept in step with the state from now on.
    routingLink_ = std::make_unique<RoutingLink>(appState_, services_.inputLoop);
    eventTapManager_ = EventTapManager::create(
        routingLink_->routing(), EventTapManager::Services::of(services_.inputLoop.services()));

    // 5. List the mice already connected.
    if (auto* hid = deviceManager_->hidManager()) {
        hid->scheduleWithRunLoop(RunLoop::Mode::defaultMode);
        (void)hid->open();
        deviceManager_->updateDeviceList();
    }

    // 6. and 7.
    appState_->refreshLoginItemStatus();
    synchronizeRuntime();
    // What stands in the way, if anything, for the pages and the tray to name.
    permissionsManager_.checkSetup();

    // 8.
    installTriggers();

    // 9. Stay quietly in the menu bar only when everything is set up to start by itself.
    if (permissionsManager_.hasAccessibilityPermission.get() && appState_->launchAtLogin.get()) {
        return;
    }
    showSettingsOnGeneralPage();
}

void AppDelegate::startTap() {
    services_.inputLoop.perform([manager = eventTapManager_] { manager->start(); });
}

void AppDelegate::stopTap() {
    services_.inputLoop.perform([manager = eventTapManager_] { manager->stop(); });
}

void AppDelegate::installTriggers() {
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    RunLoop& runLoop = services_.runLoop;

    // Delivered on a later turn: by then the new value is stored, so the handler reads the state.
    observers_.push_back(appState_->isEnabled.subscribe([weakSelf, &runLoop](const bool&) {
        runLoop.post([weakSelf] {
            if (auto self = weakSelf.lock()) self->synchronizeRuntime();
        });
    }));
    observers_.push_back(services_.notifications.addObserver(
        NotificationCenter::applicationDidBecomeActive, [weakSelf](const auto&) {
            if (auto self = weakSelf.lock()) self->synchronizeRuntime();
        }));
    // A platform that hears of a changed permission (Linux: the session became active again)
    // says so, and the decision is taken at once rather than at the next poll.
    observers_.push_back(services_.accessibility.answersChanged.subscribe([weakSelf] {
        if (auto self = weakSelf.lock()) self->synchronizeRuntime();
    }));
    // The service starting or failing, and mice coming and going, change what the setup
    // check finds; it is asked again on a later turn, once the new value is stored.
    const auto checkSetupLater = [weakSelf, &runLoop] {
        runLoop.post([weakSelf] {
            if (auto self = weakSelf.lock()) self->permissionsManager_.checkSetup();
        });
    };
    observers_.push_back(appState_->isEventTapRunning.subscribe(
        [checkSetupLater](const bool&) { checkSetupLater(); }));
    observers_.push_back(appState_->devices.subscribe(
        [checkSetupLater](const std::vector<MouseDevice>&) { checkSetupLater(); }));
    permissionPoll_ =
        runLoop.scheduleTimer(permissionPollInterval, true, RunLoop::Mode::commonModes, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->pollPermissions();
            }
        });
    // The token ends the poll when the delegate's observers are released.
    observers_.push_back(Subscription([timer = permissionPoll_] { timer->invalidate(); }));
    // The application in use, whose rule counts, and what the session's other programs see and
    // may ask.
    loadRecentApplications();
    followApplicationInForce();
    observers_.push_back(services_.applications.changed().subscribe([weakSelf] {
        if (auto self = weakSelf.lock()) self->followApplicationInForce();
    }));
    publishToSession();
    observers_.push_back(appState_->objectDidChange.subscribe([weakSelf] {
        if (auto self = weakSelf.lock()) self->publishToSession();
    }));
    services_.control.setRequests(&sessionRequests_);
}

// The desktop's word reaches the central state at once (the routing snapshot follows from
// there); a newly seen application is kept for the next run too.
void AppDelegate::followApplicationInForce() {
    appState_->noteApplicationTracking(services_.applications.status());
    appState_->noteApplicationInForce(services_.applications.application());
    // Only a newcomer is written at once; the order is, at the end.
    std::vector<std::string> ids = recentIds();
    std::vector<std::string> saved = savedRecentIds_;
    std::sort(ids.begin(), ids.end());
    std::sort(saved.begin(), saved.end());
    if (ids != saved) saveRecentApplications();
}

std::vector<std::string> AppDelegate::recentIds() const {
    std::vector<std::string> ids;
    for (const TrackedApplication& application : appState_->recentApplications.get())
        ids.push_back(application.id);
    return ids;
}

// The service announces only what changed.
void AppDelegate::publishToSession() {
    ControlService& control = services_.control;
    const AppState& state = *appState_;
    const auto& application = state.applicationInForce.get();
    control.setEnabled(state.isEnabled.get());
    control.setApplicationInForce(application ? application->id : std::string());
    control.setApplicationFullScreen(application && application->fullScreen);
    control.setProfileInForce(state.profileInForceName());
    switch (state.pause()) {
        case AppState::Pause::none:
            control.setPauseReason({});
            break;
        case AppState::Pause::applicationOff:
            control.setPauseReason("off");
            break;
        case AppState::Pause::fullScreen:
            control.setPauseReason("full-screen");
            break;
    }
}

// Kept as a JSON list of {"id", "name", "icon"}, latest first; anything else in the value is
// passed over.
void AppDelegate::loadRecentApplications() {
    const auto stored = services_.userDefaults.string(recentApplicationsKey);
    if (!stored) return;
    const auto list = nlohmann::json::parse(*stored, nullptr, false);
    if (!list.is_array()) return;
    std::vector<TrackedApplication> recent;
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
        TrackedApplication application;
        application.id = item["id"].get<std::string>();
        if (application.id.empty()) continue;
        const auto text = [&item](const char* key) {
            const auto found = item.find(key);
            return found != item.end() && found->is_string() ? found->get<std::string>()
                                                             : std::string();
        };
        application.name = text("name");
        if (application.name.empty()) application.name = application.id;
        application.icon = text("icon");
        application.hasDesktopEntry = item.value("hasDesktopEntry", false);
        recent.push_back(std::move(application));
        if (recent.size() == AppState::mostRecentApplications) break;
    }
    appState_->recentApplications = std::move(recent);
    savedRecentIds_ = recentIds();
}

void AppDelegate::saveRecentApplications() {
    nlohmann::json list = nlohmann::json::array();
    for (const TrackedApplication& application : appState_->recentApplications.get()) {
        list.push_back({{"id", application.id},
                        {"name", application.name},
                        {"icon", application.icon},
                        {"hasDesktopEntry", application.hasDesktopEntry}});
    }
    savedRecentIds_ = recentIds();
    // Text that is no UTF-8 (a window's class) cannot be kept.
    const std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    services_.userDefaults.setString(recentApplicationsKey, text);
}

void AppDelegate::SessionRequests::setEnabled(bool enabled) {
    if (delegate_.appState_) delegate_.appState_->isEnabled = enabled;
}

void AppDelegate::SessionRequests::toggle() {
    if (delegate_.appState_) delegate_.appState_->isEnabled = !delegate_.appState_->isEnabled.get();
}

bool AppDelegate::SessionRequests::showSettings(std::string_view page) {
    std::optional<SettingsTab> tab;
    if (!page.empty()) {
        tab = settingsTabFromRawValue(page);
        if (!tab) return false;
    }
    if (delegate_.statusBarController_) {
        delegate_.statusBarController_->closePopover();
        delegate_.statusBarController_->presentSettingsWindow(tab);
    }
    return true;
}

void AppDelegate::SessionRequests::showQuickControls() {
    delegate_.openQuickControlsCommand();
}

void AppDelegate::refreshPermissionAnswers() {
    permissionsManager_.checkAccessibilityPermission();
    // Recorded for the user interface only; it never decides whether the tap runs.
    permissionsManager_.checkInputMonitoringPermission();
}

void AppDelegate::synchronizeRuntime() {
    refreshPermissionAnswers();
    if (!eventTapManager_ || !appState_) return;
    if (appState_->isEnabled.get() && permissionsManager_.hasAccessibilityPermission.get()) {
        startTap();
    } else {
        stopTap();
    }
}

void AppDelegate::pollPermissions() {
    refreshPermissionAnswers();
    if (!eventTapManager_ || !appState_) return;
    const bool granted = permissionsManager_.hasAccessibilityPermission.get();
    const bool running = appState_->isEventTapRunning.get();
    // Never stops a tap because the switch went off (the switch's own trigger does that) and
    // never restarts a running one.
    if (appState_->isEnabled.get() && !running && granted) {
        startTap();
    } else if (!granted && running) {
        stopTap();
    }
}

void AppDelegate::showSettingsOnGeneralPage() {
    if (!statusBarController_) return;
    statusBarController_->closePopover();
    statusBarController_->presentSettingsWindow(SettingsTab::general);
}

bool AppDelegate::applicationShouldHandleReopen() {
    showSettingsOnGeneralPage();
    return true;
}

void AppDelegate::applicationWillTerminate() {
    if (eventTapManager_) stopTap();
    if (deviceManager_) {
        if (auto* hid = deviceManager_->hidManager()) {
            (void)hid->close();
            hid->unscheduleFromRunLoop(RunLoop::Mode::defaultMode);
        }
    }
    if (appState_ && recentIds() != savedRecentIds_) saveRecentApplications();
    // Settings saved moments ago may still be on their way to the disk.
    services_.fileSaver.flush();
}

void AppDelegate::openSettingsCommand() {
    showSettingsOnGeneralPage();
}

std::vector<AppDelegate::MenuCommand> AppDelegate::menuCommands() const {
    return {{l10n_.text("Settings"), ",", EventFlags::command, &AppDelegate::openSettingsCommand},
            {l10n_.text("Open quick controls"), "m", EventFlags::command | EventFlags::shift,
             &AppDelegate::openQuickControlsCommand}};
}

void AppDelegate::openQuickControlsCommand() {
    if (statusBarController_) statusBarController_->showQuickControls();
}

}  // namespace corvel
