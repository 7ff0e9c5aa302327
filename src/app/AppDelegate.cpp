#include "app/AppDelegate.h"

#include <stdexcept>

#include "core/devices/DeviceManager.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/L10n.h"
#include "models/AppState.h"
#include "platform/Event.h"

namespace corvel {

AppDelegate::AppDelegate(PlatformServices services, const L10n& l10n, StateFactory makeState,
                         StatusBarFactory makeStatusBar)
    : services_(services),
      l10n_(l10n),
      makeState_(std::move(makeState)),
      makeStatusBar_(std::move(makeStatusBar)),
      permissionsManager_(services.accessibility, services.settingsLocations,
                          &services.setupCheck) {}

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
    // The application in use, as the session's other programs see it.
    publishApplicationInForce();
    observers_.push_back(services_.applications.changed().subscribe([weakSelf] {
        if (auto self = weakSelf.lock()) self->publishApplicationInForce();
    }));
}

void AppDelegate::publishApplicationInForce() {
    const auto& application = services_.applications.application();
    services_.control.setApplicationInForce(application ? application->id : std::string());
    services_.control.setApplicationFullScreen(application && application->fullScreen);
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
