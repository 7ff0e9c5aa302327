// SPDX-License-Identifier: GPL-3.0-or-later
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

SetupCheckResult finding(SetupCheckKind kind, SetupStatus status, const char* summary,
                         std::string command = {}) {
    std::optional<SetupFix> fix;
    if (!command.empty()) fix = SetupFix{UserMessage("Load it now:"), std::move(command)};
    return {kind, status, UserMessage(summary), {UserMessage("Why.")}, fix};
}

// This machine's report: no systemd for the broker, no uinput module.
SetupReport containerReport() {
    return {{finding(SetupCheckKind::broker, SetupStatus::failed,
                     "systemd is not running here, so the access broker cannot start.",
                     "sudo corvel-install-udev-rule"),
             finding(SetupCheckKind::access, SetupStatus::unchecked,
                     "Checked once the access broker answers."),
             finding(SetupCheckKind::uinput, SetupStatus::failed,
                     "The uinput module is not loaded.", "sudo modprobe uinput"),
             finding(SetupCheckKind::mice, SetupStatus::warning, "No mouse found."),
             finding(SetupCheckKind::desktop, SetupStatus::passed, "An X11 session.")}};
}

TEST(PermissionsViewModelTest, TheCardsShowTheSetupCheckAndTheGuideStartsAtItsFirstFailure) {
    PermissionsWorld world(Wording::linuxDesktop);
    world.sim.platform.setupCheck.report = containerReport();
    world.model.appeared();
    const QVariantList access = world.model.accessChecks();
    ASSERT_EQ(access.size(), 4);
    const QVariantMap broker = access[0].toMap();
    EXPECT_EQ(broker["kind"], "broker");
    EXPECT_EQ(broker["title"], "Access broker");
    EXPECT_EQ(broker["status"], "failed");
    EXPECT_EQ(broker["command"], "sudo corvel-install-udev-rule");
    EXPECT_EQ(broker["details"].toStringList(), QStringList{"Why."});
    EXPECT_EQ(access[3].toMap()["status"], "warning");
    ASSERT_EQ(world.model.desktopChecks().size(), 1);
    EXPECT_EQ(world.model.guideSection(), "broker");
    EXPECT_EQ(world.model.installCommand(), "sudo corvel-install-udev-rule");
    EXPECT_EQ(world.model.serviceStatus(),
              "Setup needed — Access broker: systemd is not running here, so the access broker "
              "cannot start.");

    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.accessChecks()[2].toMap()["summary"],
              QString::fromUtf8("El módulo uinput no está cargado."));

    // Nothing to mend: the guide offers the check itself.
    for (auto& check : world.sim.platform.setupCheck.report.checks)
        check.status = SetupStatus::passed;
    world.model.checkAgain();
    EXPECT_EQ(world.model.installCommand(), "corvel --check");
    EXPECT_EQ(world.model.guideSection(), "");
}

TEST(PermissionsViewModelTest, CheckAgainSaysWhatTheSetupCheckFoundChangedOrThatNothingDid) {
    PermissionsWorld world(Wording::linuxDesktop);
    auto& check = world.sim.platform.setupCheck;
    check.report = containerReport();
    world.model.appeared();
    check.answerLater = true;

    world.model.checkAgain();
    EXPECT_EQ(world.model.checkFeedback(), QString::fromUtf8("Checking…"));
    EXPECT_TRUE(world.model.checking());
    check.answer();
    EXPECT_EQ(world.model.checkFeedback(),
              "Nothing has changed. Still in the way: Access broker, Virtual devices.");

    world.model.checkAgain();
    check.report.checks[2].status = SetupStatus::passed;
    check.answer();
    EXPECT_EQ(world.model.checkFeedback(),
              "Virtual devices now passes. Still in the way: Access broker.");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.checkFeedback(),
              QString::fromUtf8("Dispositivos virtuales ya está bien. Sigue fallando: "
                                "Intermediario de acceso."));

    // A later report speaks for itself in the rows.
    check.report.checks[0].status = SetupStatus::passed;
    world.sim.permissions.checkSetup();
    check.answer();
    EXPECT_EQ(world.model.checkFeedback(), "");
}

}  // namespace
}  // namespace corvel
