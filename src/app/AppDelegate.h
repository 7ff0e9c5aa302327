// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/StatusBarControlling.h"
#include "core/permissions/PermissionsManager.h"
#include "core/routing/RoutingLink.h"
#include "platform/PlatformServices.h"
#include "platform/Signal.h"
#include "platform/Timer.h"

namespace corvel {

class AppState;
class DeviceManager;
class EventTapManager;
class L10n;

// Builds the long-lived managers in launch order and keeps one rule: the event tap runs exactly
// while the master switch is on and Accessibility is granted. The rule is applied at launch, on
// every change of the switch, whenever the application becomes active and on a 3 s poll.
//
// The router lives on the input loop: the delegate hands it its starts and stops there, keeps
// it supplied with snapshots of the state it routes by, and applies what it reports.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
    // What the session asks of the program, answered while the delegate lives.
    class SessionRequests final : public ControlRequests {
      public:
        explicit SessionRequests(AppDelegate& delegate) : delegate_(delegate) {}
        void setEnabled(bool enabled) override;
        void toggle() override;
        bool showSettings(std::string_view page) override;
        void showQuickControls() override;

      private:
        AppDelegate& delegate_;
    };

  public:
    using StateFactory = std::function<std::shared_ptr<AppState>()>;
    using StatusBarFactory = std::function<std::shared_ptr<StatusBarControlling>(
        const std::shared_ptr<AppState>&, PermissionsManager&)>;

    static constexpr double permissionPollInterval = 3.0;  // seconds

    // `makeState` obtains the central state (its first use loads the settings file);
    // `makeStatusBar` may be empty while no status item exists.
    AppDelegate(PlatformServices services, const L10n& l10n, StateFactory makeState,
                StatusBarFactory makeStatusBar = {});
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();
    // Always handled.
    bool applicationShouldHandleReopen();
    void applicationWillTerminate();

    // The two menu commands; they do nothing while no status bar controller exists.
    void openSettingsCommand();
    void openQuickControlsCommand();

    // The commands that replace the application menu's settings item, with their labels looked
    // up in the current language each time they are rebuilt.
    struct MenuCommand {
        std::string label;
        std::string keyEquivalent;    // "," or "m"
        std::uint64_t modifierFlags;  // Command, or Command + Shift
        void (AppDelegate::*action)();
    };
    std::vector<MenuCommand> menuCommands() const;

    PermissionsManager& permissionsManager() { return permissionsManager_; }
    // Where the applications seen in use are kept between runs (user defaults, as JSON).
    static constexpr const char* recentApplicationsKey = "CorvelRecentApplications";
    const std::shared_ptr<AppState>& appState() const { return appState_; }

  private:
    void synchronizeRuntime();
    void pollPermissions();
    void refreshPermissionAnswers();
    void installTriggers();
    void followApplicationInForce();
    void publishToSession();
    void loadRecentApplications();
    void saveRecentApplications();
    std::vector<std::string> recentIds() const;
    void showSettingsOnGeneralPage();
    void startTap();
    void stopTap();

    PlatformServices services_;
    const L10n& l10n_;
    StateFactory makeState_;
    StatusBarFactory makeStatusBar_;

    std::shared_ptr<AppState> appState_;
    std::shared_ptr<StatusBarControlling> statusBarController_;
    std::unique_ptr<RoutingLink> routingLink_;
    std::shared_ptr<EventTapManager> eventTapManager_;
    std::shared_ptr<DeviceManager> deviceManager_;
    PermissionsManager permissionsManager_;
    std::vector<Subscription> observers_;
    std::shared_ptr<Timer> permissionPoll_;
    SessionRequests sessionRequests_{*this};
    std::vector<std::string> savedRecentIds_;  // the recent applications' ids as last saved
};

}  // namespace corvel
