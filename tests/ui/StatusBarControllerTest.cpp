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
    world.launch();
    world.sim.platform.runLoop.advanceBy(0.03);
    QQuickWindow* window = world.statusBar->settingsWindow().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::general);
    EXPECT_FALSE(world.statusBar->popover().isShown());
}

TEST(StatusBarControllerTest, IdleProgramWithTheWindowClosedRunsOnlyThePermissionPoll) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    world.sim.platform.runLoop.advanceBy(1.0);
    world.statusBar->settingsWindow().window()->close();
    world.sim.platform.runLoop.advanceBy(10.0);
    EXPECT_EQ(world.sim.platform.runLoop.activeTimerCount(), 1u);
    // Only the next poll tick is waiting.
    EXPECT_EQ(world.sim.platform.runLoop.pendingCount(), 1u);
}

TEST(StatusBarControllerTest, TooltipAndIconFollowTheServiceState) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Setup needed");
    EXPECT_FALSE(world.statusBar->iconAppearsDisabled());
    world.sim.state->isEnabled = false;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused");
    EXPECT_TRUE(world.statusBar->iconAppearsDisabled());
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · En pausa");
}

TEST(StatusBarControllerTest, MarkIsLightOnDarkPanels) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    // GNOME's panel is dark whatever the style of its windows.
    EXPECT_TRUE(StatusBarController::markIsLight("ubuntu:GNOME", light));
    EXPECT_TRUE(StatusBarController::markIsLight("KDE", dark));
    EXPECT_FALSE(StatusBarController::markIsLight("KDE", light));
    EXPECT_FALSE(StatusBarController::markIsLight("", light));
}

}  // namespace
}  // namespace corvel
