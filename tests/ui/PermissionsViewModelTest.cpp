#include <gtest/gtest.h>

#include <fstream>

#include <QSignalSpy>

#include "ui/settings/PermissionsViewModel.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

struct PermissionsWorld {
    explicit PermissionsWorld(Wording wording = Wording::standard) : sim(wording) {
        sim.platform.accessibility.trusted = false;
        sim.platform.accessibility.listenEventAccess = false;
        model.appeared();
    }

    SimulatedUi sim;
    PermissionsViewModel model{sim.context()};
};

TEST(PermissionsViewModelTest, CheckAgainSaysWhenNothingHasChangedUntilSomethingDoes) {
    PermissionsWorld world;
    EXPECT_EQ(world.model.checkFeedback(), "");
    QSignalSpy feedback(&world.model, &PermissionsViewModel::checkFeedbackChanged);

    world.model.checkAgain();
    EXPECT_EQ(world.model.checkFeedback(), "Nothing has changed yet.");
    EXPECT_EQ(feedback.count(), 1);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.checkFeedback(), QString::fromUtf8("Todavía no ha cambiado nada."));

    // A poll that finds the same answers leaves the note; one that finds a change clears it.
    world.sim.permissions.checkPermissions();
    EXPECT_FALSE(world.model.checkFeedback().isEmpty());
    world.sim.platform.accessibility.listenEventAccess = true;
    world.sim.permissions.checkPermissions();
    EXPECT_EQ(world.model.checkFeedback(), "");

    // A check that finds the change itself needs no note: the cards show it.
    world.sim.platform.accessibility.trusted = true;
    world.model.checkAgain();
    EXPECT_TRUE(world.model.accessibilityGranted());
    EXPECT_EQ(world.model.checkFeedback(), "");
}

TEST(PermissionsViewModelTest, WithAGuideTheButtonsShowItInsteadOfOpeningSettings) {
    PermissionsWorld mac;
    QSignalSpy macGuide(&mac.model, &PermissionsViewModel::guideRequested);
    EXPECT_FALSE(mac.model.hasGuide());
    mac.model.openAccessibilitySettings();
    EXPECT_EQ(macGuide.count(), 0);
    EXPECT_EQ(mac.sim.platform.workspace.openedLocations.size(), 1u);

    PermissionsWorld onLinux(Wording::linuxDesktop);
    const auto page = onLinux.sim.platform.fileSystem.root() / "guide.md";
    std::ofstream(page) << "# Giving Corvel access\n";
    onLinux.sim.platform.permissionGuide.pages = {{"en", page}};
    onLinux.sim.platform.permissionGuide.command = "corvel-install-access-helper";
    QSignalSpy guide(&onLinux.model, &PermissionsViewModel::guideRequested);
    ASSERT_TRUE(onLinux.model.hasGuide());
    onLinux.model.openAccessibilitySettings();
    onLinux.model.openInputMonitoringSettings();
    EXPECT_EQ(guide.count(), 2);
    EXPECT_TRUE(onLinux.sim.platform.workspace.openedLocations.empty());
    EXPECT_EQ(onLinux.model.guideText(), "# Giving Corvel access\n");
    EXPECT_EQ(onLinux.model.installCommand(), "corvel-install-access-helper");
}

TEST(PermissionsViewModelTest, TheCardSaysWhenTheAccessHelperGrants) {
    PermissionsWorld world(Wording::linuxDesktop);
    const auto page = world.sim.platform.fileSystem.root() / "guide.md";
    std::ofstream(page) << "guide";
    world.sim.platform.permissionGuide.pages = {{"en", page}};
    EXPECT_EQ(world.model.accessibilityDescription(),
              "Your mice, and the virtual mouse and keyboard Corvel sends input through.");

    world.sim.platform.permissionGuide.installed = true;
    world.sim.platform.accessibility.trusted = true;
    world.model.checkAgain();
    EXPECT_EQ(world.model.accessibilityDescription(), "Granted by Corvel's access helper.");
}

}  // namespace
}  // namespace corvel
