// SPDX-License-Identifier: GPL-3.0-or-later
// The Applications page and what it changes elsewhere: the rules, the chooser, the profile the
// pages edit, and the tray's tip.
#include <gtest/gtest.h>

#include <QTest>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "ui/menubar/QuickControlsViewModel.h"
#include "ui/settings/ApplicationsSettingsViewModel.h"
#include "ui/settings/ScrollingSettingsViewModel.h"

namespace corvel {
namespace {

using test::UiWorld;

TrackedApplication application(std::string id, std::string name, std::int64_t pid = 0) {
    TrackedApplication app;
    app.id = std::move(id);
    app.name = std::move(name);
    app.pid = pid;
    return app;
}

struct ApplicationsSettingsTest : ::testing::Test {
    test::QmlWarningCapture warnings;
    UiWorld world;
    AppState& state = *world.sim.state;

    ApplicationsSettingsViewModel& page() { return world.pages().applications; }
    ScrollingSettingsViewModel& scrolling() { return world.pages().scrolling; }
    void SetUp() override {
        world.open(SettingsTab::applications);
        state.noteApplicationTracking(
            {TrackerStatus::Integration::x11, TrackerStatus::State::tracking, {}, {}});
    }
};

// Running now (seen this session, its process alive), seen before, then installed; an
// application with a rule already is offered nowhere, and Corvel itself never.
TEST_F(ApplicationsSettingsTest, TheChooserOffersRunningRecentThenInstalledApplications) {
    state.noteApplicationInForce(application("org.gnome.Terminal", "Terminal", 40));
    state.noteApplicationInForce(application("org.gnome.Maps", "Maps", 41));
    TrackedApplication corvel = application("corvel", "Corvel", 42);
    corvel.isThisProgram = true;
    state.noteApplicationInForce(corvel);
    world.sim.platform.applications.running = {40};
    world.sim.platform.applications.installed = {
        application("org.gnome.Calculator", "Calculator"), application("org.gnome.Maps", "Maps"),
        application("org.gnome.TextEditor", "Text Editor"), application("steam", "Steam")};
    state.addApplicationRule(application("steam", "Steam"));

    page().setChoosing(true);
    const auto ids = [](const QVariantList& list) {
        QStringList found;
        for (const QVariant& entry : list)
            found << entry.toMap().value("applicationID").toString();
        return found;
    };
    EXPECT_EQ(ids(page().runningNow()), QStringList{"org.gnome.Terminal"});
    EXPECT_EQ(ids(page().seenRecently()), QStringList{"org.gnome.Maps"});
    EXPECT_EQ(ids(page().installedMatches()),
              (QStringList{"org.gnome.Calculator", "org.gnome.Maps", "org.gnome.TextEditor"}));
    page().setSearchText("TEXT");
    EXPECT_EQ(ids(page().installedMatches()), QStringList{"org.gnome.TextEditor"});

    // Chosen, it becomes a rule of its own settings, a copy of what is in force, and the
    // chooser closes.
    page().add("org.gnome.TextEditor");
    EXPECT_FALSE(page().choosing());
    ASSERT_EQ(state.applicationRules.get().size(), 2u);
    EXPECT_EQ(state.applicationRules.get()[1].id, "org.gnome.TextEditor");
    EXPECT_EQ(state.applicationRules.get()[1].name, "Text Editor");
    EXPECT_TRUE(state.applicationRules.get()[1].hasOwnSettings());
    EXPECT_EQ(state.applicationRules.get()[1].profile, state.mouseProfile());
    page().add("nothing.offered");
    EXPECT_EQ(state.applicationRules.get().size(), 2u);
    EXPECT_TRUE(warnings.warnings().empty()) << warnings.warnings().join("\n").toStdString();
}

// A rule's choice, its removal, and the settings it keeps while Off.
TEST_F(ApplicationsSettingsTest, TheRowsSwitchRemoveAndEditARulesOwnSettings) {
    state.addApplicationRule(application("org.gnome.Terminal", "Terminal"));
    state.addApplicationRule(application("steam", "Steam"));
    state.noteApplicationInForce(application("steam", "Steam"));
    const auto& rows = page().ruleRows().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].modeIndex, 1);
    EXPECT_TRUE(rows[1].inUse);
    EXPECT_FALSE(rows[0].inUse);

    // The pages edit the terminal's own settings from its row's "Edit settings".
    page().editSettings("org.gnome.Terminal");
    EXPECT_EQ(world.model().selected(), SettingsTab::scrolling);
    EXPECT_EQ(scrolling().profileTargetName(), "Terminal");
    EXPECT_EQ(scrolling().profileSymbol(), "app");
    scrolling().smoothness()->setValue(0.3);
    EXPECT_DOUBLE_EQ(
        findRule(state.applicationRules.get(), "org.gnome.Terminal")->profile.smoothness, 0.3);
    EXPECT_NE(state.mouseProfile().smoothness, 0.3) << "the mouse's profile is left alone";

    // Off: every event passes there; its settings are kept for when it has them again, and
    // the pages go back to the mouse's.
    page().setMode("org.gnome.Terminal", 0);
    EXPECT_EQ(state.editedApplicationID.get(), std::nullopt);
    EXPECT_EQ(rows[0].modeIndex, 0);
    page().setMode("org.gnome.Terminal", 1);
    EXPECT_DOUBLE_EQ(
        findRule(state.applicationRules.get(), "org.gnome.Terminal")->profile.smoothness, 0.3);
    page().remove("steam");
    EXPECT_EQ(page().ruleRows().rows().size(), 1u);
    EXPECT_TRUE(warnings.warnings().empty()) << warnings.warnings().join("\n").toStdString();
}

// While any application has its own settings, the banner's menu chooses whose the pages edit:
// the mouse's first, then each such application; Off rules are not among them.
TEST_F(ApplicationsSettingsTest, TheBannerChoosesWhoseSettingsThePagesEdit) {
    EXPECT_TRUE(scrolling().editTargets().isEmpty());
    state.addApplicationRule(application("org.gnome.Terminal", "Terminal"));
    state.addApplicationRule(application("steam", "Steam"));
    state.setApplicationMode("steam", ApplicationMode::off);
    state.addApplicationRule(application("firefox-esr", "Firefox"));
    const QVariantList targets = scrolling().editTargets();
    ASSERT_EQ(targets.size(), 4);  // the mouse's, a line, two applications
    EXPECT_EQ(targets[0].toMap().value("text"), "Shared mouse profile");
    EXPECT_TRUE(targets[0].toMap().value("checked").toBool());
    EXPECT_TRUE(targets[1].toMap().value("separator").toBool());
    EXPECT_EQ(targets[3].toMap().value("text"), "Firefox");
    scrolling().chooseEditTarget(3);
    EXPECT_EQ(state.editedApplicationID.get(), "firefox-esr");
    EXPECT_EQ(state.profileTargetName(), "Firefox");
    scrolling().chooseEditTarget(0);
    EXPECT_EQ(state.editedApplicationID.get(), std::nullopt);
}

// The GNOME Shell extension installed but not enabled: the page says so, with the command.
TEST_F(ApplicationsSettingsTest, WhereRulesCannotApplyThePageSaysWhyAndWhatToDo) {
    EXPECT_EQ(page().tracking(), "tracking");
    state.noteApplicationTracking({TrackerStatus::Integration::gnomeShell,
                                   TrackerStatus::State::extensionDisabled,
                                   UserMessage("Corvel's GNOME Shell extension is not enabled."),
                                   "gnome-extensions enable corvel@corvel.org"});
    EXPECT_EQ(page().tracking(), "extension");
    EXPECT_EQ(page().trackingTitle(), "Turn on Corvel's GNOME Shell extension");
    EXPECT_EQ(page().enableCommand(), "gnome-extensions enable corvel@corvel.org");
    state.noteApplicationTracking({TrackerStatus::Integration::wlroots,
                                   TrackerStatus::State::unavailable,
                                   UserMessage("Corvel runs outside a graphical session."),
                                   {}});
    EXPECT_EQ(page().tracking(), "unavailable");
    EXPECT_EQ(page().trackingDetail(), "Corvel runs outside a graphical session.");
    EXPECT_TRUE(page().enableCommand().isEmpty());
}

}  // namespace
}  // namespace corvel
