#include <gtest/gtest.h>

#include <QQuickWindow>

#include "ProgramWorld.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"

namespace corvel {
namespace {

using test::ProgramWorld;

TEST(StatusBarControllerTest, LaunchWithoutPermissionOpensTheWindowOnOverview) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.delegate->applicationDidFinishLaunching();
    world.sim.platform.runLoop.advanceBy(0.03);
    QQuickWindow* window = world.statusBar->settingsWindow().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::general);
    EXPECT_EQ(world.statusBar->popoverCloseRequests(), 1);
    world.delegate->applicationWillTerminate();
}

TEST(StatusBarControllerTest, IdleProgramWithTheWindowClosedRunsOnlyThePermissionPoll) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.delegate->applicationDidFinishLaunching();
    world.sim.platform.runLoop.advanceBy(1.0);
    world.statusBar->settingsWindow().window()->close();
    world.sim.platform.runLoop.advanceBy(10.0);
    EXPECT_EQ(world.sim.platform.runLoop.activeTimerCount(), 1u);
    // Only the next poll tick is waiting.
    EXPECT_EQ(world.sim.platform.runLoop.pendingCount(), 1u);
    world.delegate->applicationWillTerminate();
}

TEST(StatusBarControllerTest, TooltipAndIconFollowTheServiceState) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Setup needed");
    EXPECT_FALSE(world.statusBar->iconAppearsDisabled());
    world.sim.state->isEnabled = false;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused");
    EXPECT_TRUE(world.statusBar->iconAppearsDisabled());
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · En pausa");
    world.delegate->applicationWillTerminate();
}

TEST(StatusBarControllerTest, QuickControlsStandInBringsTheWindowForward) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = true;
    world.sim.platform.loginItems.setStatus(LoginItems::enabled);
    world.delegate->applicationDidFinishLaunching();
    world.delegate->openQuickControlsCommand();
    EXPECT_EQ(world.statusBar->quickControlsRequests(), 1);
    ASSERT_NE(world.statusBar->settingsWindow().window(), nullptr);
    EXPECT_TRUE(world.statusBar->settingsWindow().window()->isVisible());
    world.delegate->applicationWillTerminate();
}

}  // namespace
}  // namespace corvel
