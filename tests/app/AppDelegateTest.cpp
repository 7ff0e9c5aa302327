// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/devices/DeviceManager.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"

namespace corvel {
namespace {

// Stands in for the status item: records what the delegate asked of it.
struct RecordingStatusBar : StatusBarControlling {
    std::vector<std::string> calls;
    void presentSettingsWindow(std::optional<SettingsTab> tab) override {
        calls.push_back("present " + std::string(tab ? rawValue(*tab) : "none"));
    }
    void showQuickControls() override { calls.push_back("quick controls"); }
    void closePopover() override { calls.push_back("close popover"); }
};

struct AppDelegateTest : ::testing::Test, SimulatedApp {
    std::shared_ptr<RecordingStatusBar> statusBar = std::make_shared<RecordingStatusBar>();
    std::shared_ptr<AppDelegate> delegate;
    int permissionNotifications = 0;
    std::vector<Subscription> subs;

    void launch(bool withStatusBar = true) {
        AppDelegate::StatusBarFactory factory;
        if (withStatusBar) {
            factory = [this](const auto&, PermissionsManager&) { return statusBar; };
        }
        delegate = std::make_shared<AppDelegate>(
            platform.services(), l10n, [this] { return makeState(); }, factory);
        subs.push_back(delegate->permissionsManager().hasInputMonitoringPermission.subscribe(
            [this](const bool&) { ++permissionNotifications; }));
        delegate->applicationDidFinishLaunching();
    }
    AppState& state() { return *delegate->appState(); }
    bool tapRunning() { return state().isEventTapRunning.get(); }
};

TEST_F(AppDelegateTest, LaunchWithAccessibilityAndLaunchAtLoginStaysQuiet) {
    platform.loginItems.setStatus(LoginItems::enabled);
    launch();
    EXPECT_TRUE(tapRunning());
    EXPECT_EQ(platform.events.tapCount(), 1u);
    EXPECT_TRUE(statusBar->calls.empty());
}

TEST_F(AppDelegateTest, LaunchOpensTheGeneralPageUnlessEverythingIsSetUp) {
    launch();  // launch at login is off
    EXPECT_TRUE(tapRunning());
    EXPECT_EQ(statusBar->calls, (std::vector<std::string>{"close popover", "present general"}));
}

TEST_F(AppDelegateTest, LaunchWithoutAccessibilityOpensSettingsAndRunsNoTap) {
    platform.accessibility.trusted = false;
    platform.loginItems.setStatus(LoginItems::enabled);
    launch();
    EXPECT_FALSE(tapRunning());
    EXPECT_EQ(platform.events.tapCount(), 0u);
    EXPECT_EQ(statusBar->calls, (std::vector<std::string>{"close popover", "present general"}));
}

TEST_F(AppDelegateTest, AccessibilityGrantedLaterStartsTheTapAtTheNextPollOrActivation) {
    platform.accessibility.trusted = false;
    launch();
    platform.accessibility.trusted = true;
    platform.runLoop.advanceBy(2.9);
    EXPECT_FALSE(tapRunning());
    platform.runLoop.advanceBy(0.1);
    EXPECT_TRUE(tapRunning()) << "within 3 s of virtual time";

    // Revoked: the next tick stops it. Granted again: activation starts it at once.
    platform.accessibility.trusted = false;
    platform.runLoop.advanceBy(3.0);
    EXPECT_FALSE(tapRunning());
    platform.accessibility.trusted = true;
    platform.notifications.post(NotificationCenter::applicationDidBecomeActive);
    EXPECT_TRUE(tapRunning());
}

TEST_F(AppDelegateTest, TheApplicationInUseIsPublishedToTheSessionAsTheDesktopReportsIt) {
    TrackedApplication maps;
    maps.id = "org.gnome.Maps";
    TrackedApplication game;
    game.id = "supertuxkart";
    game.fullScreen = true;
    platform.applications.report(maps);
    launch();
    EXPECT_EQ(platform.control.applicationInForce, "org.gnome.Maps") << "what is known at launch";
    EXPECT_EQ(state().applicationInForce.get(), maps);
    state().addApplicationRule(game);
    state().pauseInFullScreen = true;
    platform.applications.report(game);
    state().setApplicationMode("supertuxkart", ApplicationMode::off);
    platform.applications.report(std::nullopt);
    EXPECT_FALSE(state().applicationInForce.get());
    EXPECT_EQ(platform.control.announced,
              (std::vector<std::string>{
                  "Enabled=true", "ApplicationInForce=org.gnome.Maps", "ProfileInForce=shared",
                  "ApplicationInForce=supertuxkart", "ApplicationFullScreen=true",
                  "ProfileInForce=application:supertuxkart", "PauseReason=full-screen",
                  "ProfileInForce=shared", "PauseReason=off",
                  "ApplicationInForce=", "ApplicationFullScreen=false", "PauseReason="}));
}

// What other programs of the session ask: the switch, and the windows on the page they name.
TEST_F(AppDelegateTest, TheSessionTurnsTheSwitchAndOpensTheWindows) {
    launch();
    statusBar->calls.clear();
    ASSERT_NE(platform.control.requests, nullptr);
    ControlRequests& requests = *platform.control.requests;
    requests.toggle();
    EXPECT_FALSE(state().isEnabled.get());
    requests.setEnabled(true);
    EXPECT_TRUE(state().isEnabled.get());
    requests.setEnabled(true);
    EXPECT_TRUE(state().isEnabled.get());
    EXPECT_TRUE(requests.showSettings("applications"));
    EXPECT_TRUE(requests.showSettings(""));
    EXPECT_FALSE(requests.showSettings("Scrolling")) << "raw values exactly";
    requests.showQuickControls();
    EXPECT_EQ(statusBar->calls,
              (std::vector<std::string>{"close popover", "present applications", "close popover",
                                        "present none", "quick controls"}));
    delegate.reset();
    EXPECT_EQ(platform.control.requests, nullptr) << "nobody answers once the delegate is gone";
}

// The applications seen in use are offered when adding a rule, in the next run too; Corvel's
// own windows are not among them.
TEST_F(AppDelegateTest, TheApplicationsSeenInUseAreKeptForTheNextRun) {
    launch();
    TrackedApplication terminal{
        "org.gnome.Terminal", "Terminal", "utilities-terminal", 40, false, true};
    TrackedApplication settings{"corvel", "Corvel", "corvel", 41, false, true, true};
    TrackedApplication editor{"org.gnome.TextEditor", "Text Editor", "", 42, true, true};
    for (const auto& application : {terminal, settings, editor, terminal})
        platform.applications.report(application);
    ASSERT_EQ(state().recentApplications.get().size(), 2u);
    EXPECT_EQ(state().recentApplications.get()[0].id, "org.gnome.Terminal");
    EXPECT_FALSE(state().recentApplications.get()[1].fullScreen) << "what it was, not how";
    delegate->applicationWillTerminate();

    delegate.reset();
    launch();
    const auto& recent = state().recentApplications.get();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].id, "org.gnome.Terminal");
    EXPECT_EQ(recent[0].name, "Terminal");
    EXPECT_EQ(recent[0].icon, "utilities-terminal");
    EXPECT_EQ(recent[1].id, "org.gnome.TextEditor");

    platform.applications.report(std::nullopt);
    platform.userDefaults.setString(AppDelegate::recentApplicationsKey,
                                    R"([{"id": ""}, 3, {"id": "foot", "name": 7}, "x"])");
    delegate.reset();
    launch();
    ASSERT_EQ(state().recentApplications.get().size(), 1u)
        << "what is no application is passed over";
    EXPECT_EQ(state().recentApplications.get()[0].name, "foot");
}

TEST_F(AppDelegateTest, SwitchOffStopsTheTapOnTheNextTurnAndOnRestartsIt) {
    launch();
    const auto attempts = platform.events.tapCreateAttempts();
    state().isEnabled = false;
    EXPECT_TRUE(tapRunning()) << "delivered on a later run-loop turn";
    platform.runLoop.runPending();
    EXPECT_FALSE(tapRunning());
    EXPECT_EQ(platform.events.tapCount(), 0u);

    // The poll never restarts a tap the switch turned off.
    platform.runLoop.advanceBy(6.0);
    EXPECT_FALSE(tapRunning());

    state().isEnabled = true;
    platform.runLoop.runPending();
    EXPECT_TRUE(tapRunning());
    EXPECT_EQ(platform.events.tapCreateAttempts(), attempts + 1);
}

TEST_F(AppDelegateTest, SwitchValueAtLaunchDoesNotFireTheSubscription) {
    launch();
    const auto attempts = platform.events.tapCreateAttempts();
    platform.accessibility.trusted = false;  // a sync now would stop the tap
    platform.runLoop.runPending();
    EXPECT_TRUE(tapRunning());
    EXPECT_EQ(platform.events.tapCreateAttempts(), attempts);
}

TEST_F(AppDelegateTest, UnchangedInputMonitoringAnswerSendsNoNotification) {
    launch();
    EXPECT_EQ(permissionNotifications, 1) << "false at construction, granted at launch";
    platform.runLoop.advanceBy(9.0);
    platform.notifications.post(NotificationCenter::applicationDidBecomeActive);
    EXPECT_EQ(permissionNotifications, 1);
}

TEST_F(AppDelegateTest, ReopenShowsTheGeneralPageAndIsHandled) {
    platform.loginItems.setStatus(LoginItems::enabled);
    launch();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_EQ(statusBar->calls, (std::vector<std::string>{"close popover", "present general"}));
    delegate->openQuickControlsCommand();
    EXPECT_EQ(statusBar->calls.back(), "quick controls");
}

TEST_F(AppDelegateTest, MenuCommandLabelsFollowTheLanguageAndRunTheirActions) {
    auto tables = std::make_shared<TranslationTables>();
    tables->setTable("es", {{"Settings", "Ajustes"}, {"Open quick controls", "Abrir controles"}});
    L10n spanish{language, platform.languages, tables};
    auto local = std::make_shared<AppDelegate>(
        platform.services(), spanish, [this] { return makeState(); },
        [this](const auto&, PermissionsManager&) { return statusBar; });
    local->applicationDidFinishLaunching();
    statusBar->calls.clear();

    auto commands = local->menuCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].label, "Settings");
    EXPECT_EQ(commands[0].keyEquivalent, ",");
    EXPECT_EQ(commands[0].modifierFlags, EventFlags::command);
    EXPECT_EQ(commands[1].label, "Open quick controls");
    EXPECT_EQ(commands[1].keyEquivalent, "m");
    EXPECT_EQ(commands[1].modifierFlags, EventFlags::command | EventFlags::shift);
    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(local->menuCommands()[0].label, "Ajustes");

    ((*local).*(commands[0].action))();
    ((*local).*(commands[1].action))();
    EXPECT_EQ(statusBar->calls,
              (std::vector<std::string>{"close popover", "present general", "quick controls"}));
    local->applicationWillTerminate();
}

TEST_F(AppDelegateTest, MenuCommandsDoNothingWithoutAStatusBarController) {
    launch(false);
    delegate->openSettingsCommand();
    delegate->openQuickControlsCommand();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(statusBar->calls.empty());
}

TEST_F(AppDelegateTest, TerminationStopsTheTapAndClosesDiscovery) {
    launch();
    ASSERT_EQ(platform.hid.openManagers(), 1);
    ASSERT_EQ(platform.hid.scheduledManagers(), 1);
    delegate->applicationWillTerminate();
    EXPECT_FALSE(tapRunning());
    EXPECT_EQ(platform.events.tapCount(), 0u);
    EXPECT_EQ(platform.hid.openManagers(), 0);
    EXPECT_EQ(platform.hid.scheduledManagers(), 0);
}

TEST_F(AppDelegateTest, WithoutAnHidManagerTheProgramRunsWithAnEmptyList) {
    platform.hid.refuseManager = true;
    platform.hid.plug({1133, 1, std::string("Mouse"), {}, {}});
    launch();
    platform.runLoop.runPending();
    EXPECT_TRUE(state().devices.get().empty());
    delegate->applicationWillTerminate();
}

}  // namespace
}  // namespace corvel
