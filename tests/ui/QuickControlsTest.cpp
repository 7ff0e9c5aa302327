// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include "ProgramWorld.h"
#include "QmlWarningCapture.h"
#include "core/persistence/PersistenceManager.h"
#include "platform/Log.h"
#include "ui/menubar/MenuCommandsModel.h"
#include "ui/menubar/PopoverPlacement.h"
#include "ui/menubar/QuickControlsViewModel.h"

namespace corvel {
namespace {

using test::ProgramWorld;

const std::vector<MouseDevice> twoMice{{"mouse-a", "Trackman", 0x046D, 1, "USB", true},
                                       {"mouse-b", "Pebble", 0x046D, 2, "Bluetooth", true}};

// The view model on a simulated world, with its two actions recorded in the order they run.
struct ModelWorld {
    SimulatedUi sim;
    std::vector<std::string> actions;
    QuickControlsViewModel model{
        sim.context(),
        {[this](SettingsTab tab) { actions.push_back("open " + std::string(rawValue(tab))); },
         [this] { actions.push_back("quit"); }}};

    AppSettings savedSettings() {
        return PersistenceManager(sim.platform.fileSystem).loadSettings();
    }
    QString presetTitle(int index) const {
        return model.presets().at(index).toMap().value("name").toString();
    }
    QVariantList selectedPresets() const {
        QVariantList selected;
        for (const auto& preset : model.presets())
            selected.append(preset.toMap().value("selected"));
        return selected;
    }
};

TEST(QuickControlsViewModelTest, SmoothnessShowsTheWholePercentCutTowardZero) {
    struct Case {
        double smoothness;
        const char* shown;
    };
    ModelWorld world;
    for (const Case& c : {Case{0.657, "65%"}, Case{0.58, "58%"}, Case{0.57, "57%"},
                          Case{0.15, "15%"}, Case{0.999, "99%"}, Case{1.0, "100%"}}) {
        world.model.smoothness()->setValue(c.smoothness);
        EXPECT_EQ(world.model.smoothness()->valueText(), c.shown) << c.smoothness;
    }
}

TEST(QuickControlsViewModelTest, ServiceCardFollowsTheStateAndTheLanguage) {
    ModelWorld world;
    struct Case {
        bool enabled, running, active;
        const char* status;
    };
    for (const Case& c :
         {Case{true, true, true, "Active"}, Case{true, false, false, "Setup needed"},
          Case{false, true, false, "Paused"}}) {
        world.sim.state->isEnabled = c.enabled;
        world.sim.state->isEventTapRunning = c.running;
        EXPECT_EQ(world.model.isEnabled(), c.enabled);
        EXPECT_EQ(world.model.serviceActive(), c.active);
        EXPECT_EQ(world.model.runtimeStatus(), c.status);
    }
    EXPECT_EQ(world.model.profileTargetName(), "Shared mouse profile");

    QSignalSpy changed(&world.model, &ViewModel::changed);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(world.model.runtimeStatus(), "En pausa");
    EXPECT_EQ(world.model.profileTargetName(), "Perfil de ratón compartido");
    EXPECT_EQ(world.presetTitle(0), "Preciso");
    EXPECT_EQ(world.model.pageTiles().front().toMap().value("title").toString(), "Desplazamiento");
    EXPECT_EQ(world.model.mouseMenuLabel(), "Elige un ratón");
}

TEST(QuickControlsViewModelTest, SetupIsOfferedOnlyWhileAccessibilityIsMissing) {
    ModelWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.sim.permissions.checkPermissions();
    EXPECT_TRUE(world.model.showsSetup());
    world.sim.platform.accessibility.trusted = true;
    world.model.appeared();
    EXPECT_FALSE(world.model.showsSetup());
}

TEST(QuickControlsViewModelTest, PresetTilesListEveryPresetAndEditTheProfileInForce) {
    ModelWorld world;
    EXPECT_EQ(world.presetTitle(0), "Precise");
    EXPECT_EQ(world.presetTitle(1), "Balanced");
    EXPECT_EQ(world.presetTitle(2), "Fluid");
    EXPECT_EQ(world.selectedPresets(), (QVariantList{false, true, false}));

    // Per-mouse profiles with a mouse selected: the edit makes that mouse's own profile.
    world.sim.state->devices = twoMice;
    world.sim.state->applyToAllNonAppleMice = false;
    world.sim.state->activeDeviceID = std::string("mouse-b");
    world.model.selectPreset(2);
    world.model.invertScrollDirection()->setValue(false);
    EXPECT_EQ(world.selectedPresets(), (QVariantList{false, false, true}));
    EXPECT_FALSE(world.model.invertScrollDirection()->value());
    const AppSettings saved = world.savedSettings();
    ASSERT_EQ(saved.deviceProfiles.count("mouse-b"), 1u);
    EXPECT_EQ(saved.deviceProfiles.at("mouse-b").scrollPreset, ScrollPreset::extreme);
    EXPECT_FALSE(saved.deviceProfiles.at("mouse-b").invertScrollDirection);
    EXPECT_EQ(saved.deviceProfiles.count("__global"), 0u);

    world.model.selectPreset(3);
    world.model.selectPreset(-1);
    EXPECT_EQ(world.selectedPresets(), (QVariantList{false, false, true}));
}

TEST(QuickControlsViewModelTest, SmoothnessIsWrittenOnEveryChangeWithinItsRange) {
    ModelWorld world;
    int saves = 0;
    auto subscription = world.sim.state->deviceProfiles.subscribeStored(
        [&saves](const DeviceProfileMap&) { ++saves; });
    world.model.smoothness()->setValue(0.4);
    world.model.smoothness()->setValue(0.41);
    EXPECT_EQ(saves, 2);
    EXPECT_DOUBLE_EQ(world.savedSettings().deviceProfiles.at("__global").smoothness, 0.41);
    world.model.smoothness()->setValue(3.0);
    EXPECT_DOUBLE_EQ(world.model.smoothness()->value(), 1.0);
    world.model.smoothness()->setValue(0.0);
    EXPECT_DOUBLE_EQ(world.model.smoothness()->value(), 0.15);
}

TEST(QuickControlsViewModelTest, MouseMenuChoosesTheMouseWhoseProfileTheControlsShow) {
    ModelWorld world;
    EXPECT_TRUE(world.model.sharedProfile());
    world.sim.state->devices = twoMice;
    DeviceProfile pebble;
    pebble.smoothness = 0.9;
    world.sim.state->deviceProfiles = DeviceProfileMap{{"mouse-b", pebble}};
    world.sim.state->applyToAllNonAppleMice = false;
    EXPECT_FALSE(world.model.sharedProfile());
    EXPECT_EQ(world.model.mouseMenuLabel(), "Choose a mouse");

    const QVariantList items = world.model.mouseMenuItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].toMap().value("text").toString(), "Trackman");
    EXPECT_FALSE(items[0].toMap().value("checked").toBool());
    EXPECT_TRUE(items[2].toMap().value("separator").toBool());
    EXPECT_EQ(items[3].toMap().value("text").toString(), "Devices");

    world.model.chooseMouseMenuItem(1);
    EXPECT_EQ(world.sim.state->activeDeviceID.get(), std::optional<std::string>("mouse-b"));
    EXPECT_EQ(world.savedSettings().activeDeviceID, std::optional<std::string>("mouse-b"));
    EXPECT_EQ(world.model.mouseMenuLabel(), "Pebble");
    EXPECT_EQ(world.model.profileTargetName(), "Pebble");
    EXPECT_DOUBLE_EQ(world.model.smoothness()->value(), 0.9);
    EXPECT_TRUE(world.model.mouseMenuItems()[1].toMap().value("checked").toBool());
    EXPECT_FALSE(world.model.mouseMenuItems()[0].toMap().contains("detail"));
    // The mouse used last, where the platform tells, whichever is selected.
    world.sim.state->lastUsedDeviceID = std::string("mouse-a");
    EXPECT_EQ(world.model.mouseMenuItems()[0].toMap().value("detail").toString(), "In use");
    EXPECT_FALSE(world.model.mouseMenuItems()[1].toMap().contains("detail"));

    // The separator does nothing; "Devices" opens its page.
    world.model.chooseMouseMenuItem(2);
    EXPECT_TRUE(world.actions.empty());
    world.model.chooseMouseMenuItem(3);
    EXPECT_EQ(world.actions, std::vector<std::string>{"open devices"});
}

TEST(QuickControlsViewModelTest, MouseMenuWithoutMiceHoldsOnlyDevices) {
    ModelWorld world;
    world.sim.state->applyToAllNonAppleMice = false;
    const QVariantList items = world.model.mouseMenuItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toMap().value("text").toString(), "Devices");
    world.model.chooseMouseMenuItem(0);
    EXPECT_EQ(world.actions, std::vector<std::string>{"open devices"});
}

TEST(QuickControlsViewModelTest, ButtonsOpenTheirPagesAndQuit) {
    ModelWorld world;
    for (const char* raw : {"preferences", "permissions", "scrolling", "gestures", "buttons",
                            "devices", "Devices", "nowhere"}) {
        world.model.openSettings(raw);
    }
    world.model.quit();
    EXPECT_EQ(world.actions,
              (std::vector<std::string>{"open preferences", "open permissions", "open scrolling",
                                        "open gestures", "open buttons", "open devices", "quit"}));
}

TEST(PopoverPlacementTest, BesideTheIconOrThePointerAndAlwaysOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(350, 600);
    struct Case {
        const char* what;
        QRect anchor;
        QPoint pointer;
        QPoint expected;
    };
    const Case cases[] = {
        {"top panel: centred below the icon", QRect(1000, 0, 24, 24), {}, QPoint(836, 30)},
        {"bottom panel: above the icon", QRect(1000, 1056, 24, 24), {}, QPoint(836, 450)},
        {"icon at the right edge: kept inside", QRect(1890, 0, 24, 24), {}, QPoint(1562, 30)},
        {"no icon: under the pointer", QRect(), QPoint(400, 10), QPoint(225, 17)},
        {"no icon, pointer low: above it", QRect(), QPoint(100, 900), QPoint(8, 294)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopoverPlacement::position(c.anchor, c.pointer, size, screen), c.expected)
            << c.what;
    }
}

TEST(QuickControlsPopoverTest,
     TrayClicksToggleThePopoverWhichRefreshesThePermissionsAndEscapeClosesIt) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    world.statusBar->closePopover();
    world.sim.platform.accessibility.trusted = true;
    world.statusBar->togglePopover();
    EXPECT_TRUE(world.popover().isShown());
    EXPECT_TRUE(world.delegate->permissionsManager().hasAccessibilityPermission.get());
    EXPECT_EQ(world.popover().window()->width(), 350);
    world.statusBar->togglePopover();
    EXPECT_FALSE(world.popover().isShown());
    world.statusBar->togglePopover();
    EXPECT_TRUE(world.popover().isShown());
    ASSERT_TRUE(QTest::qWaitForWindowActive(world.popover().window()));
    QTest::keyClick(world.popover().window(), Qt::Key_Escape);
    EXPECT_FALSE(world.popover().isShown());
}

// Where windows are composed the popover draws its own shadow in a margin around the panel:
// the window grows by it on every side, the panel and its clear edge sit inside it.
TEST(QuickControlsPopoverTest, AShadowMarginSurroundsThePanel) {
    test::QmlWarningCapture warnings;
    ProgramWorld world;
    world.launch();
    world.popover().show(QRect(600, 0, 24, 24));
    QQuickWindow* window = world.popover().window();
    const QSize plain = window->size();
    const int margin = QuickControlsPopover::shadowMargin;
    window->setProperty("shadow", margin);
    world.popover().show(QRect(600, 0, 24, 24));  // shown again: sized anew
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), plain + QSize(2 * margin, 2 * margin));
    QQuickItem* edge = test::UiWorld::find(window->contentItem(), "popoverEdge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->position(), QPointF(margin, margin));
    EXPECT_EQ(edge->size(), QSizeF(plain));
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

// The tips of the popover's symbol buttons are drawn in the theme, legible in the dark look too.
TEST(QuickControlsPopoverTest, TheQuitTipReadsInTheDarkLook) {
    test::QmlWarningCapture warnings;
    ProgramWorld world;
    world.sim.appearance.choice = "dark";
    world.sim.language.choice = LanguageChoice::spanish;
    world.launch();
    QQuickWindow& popover = world.openPopover();
    QObject* quitTip = nullptr;
    for (QObject* tip : popover.findChildren<QObject*>("iconButtonTip")) {
        if (tip->property("text").toString() == QString::fromUtf8("Salir de Corvel")) quitTip = tip;
    }
    ASSERT_NE(quitTip, nullptr);
    quitTip->setProperty("visible", true);
    QCoreApplication::processEvents();
    const auto* text = quitTip->property("contentItem").value<QQuickItem*>();
    const auto* background = quitTip->property("background").value<QQuickItem*>();
    ASSERT_TRUE(text && background);
    const QColor ink = text->property("color").value<QColor>();
    const QColor paper = background->property("color").value<QColor>();
    EXPECT_GT(std::abs(ink.lightnessF() - paper.lightnessF()), 0.5)
        << ink.name().toStdString() << " on " << paper.name().toStdString();
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

TEST(QuickControlsPopoverTest, LosingTheFocusClosesItAndTheClickThatTookItDoesNotReopenIt) {
    ProgramWorld world;
    world.launch();
    QQuickWindow& popover = world.openPopover();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    world.statusBar->presentSettingsWindow(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(world.statusBar->settingsWindow().window()));
    EXPECT_TRUE(world.popover().isShown());
    world.sim.platform.runLoop.advanceBy(QuickControlsPopover::focusLossDelay);
    EXPECT_FALSE(world.popover().isShown());
    // The click on the tray icon that took the focus.
    world.statusBar->togglePopover();
    EXPECT_FALSE(world.popover().isShown());
    world.sim.platform.runLoop.advanceBy(QuickControlsPopover::reopenGrace + 0.01);
    world.statusBar->togglePopover();
    EXPECT_TRUE(world.popover().isShown());
}

// A keyboard that comes or goes (an on-screen one, one a remote desktop adds) takes the focus
// and gives it back: the popover stays.
TEST(QuickControlsPopoverTest, TheFocusGoneForAMomentLeavesItOpen) {
    ProgramWorld world;
    world.launch();
    QQuickWindow& popover = world.openPopover();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    world.statusBar->presentSettingsWindow(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(world.statusBar->settingsWindow().window()));
    popover.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    world.sim.platform.runLoop.advanceBy(QuickControlsPopover::focusLossDelay + 0.01);
    EXPECT_TRUE(world.popover().isShown());
}

TEST(QuickControlsPopoverTest, SettingsButtonsCloseThePopoverBeforeTheWindowOpensOnTheirPage) {
    ProgramWorld world;
    world.launch();
    for (SettingsTab tab : {SettingsTab::permissions, SettingsTab::preferences,
                            SettingsTab::scrolling, SettingsTab::devices}) {
        if (auto* window = world.statusBar->settingsWindow().window()) window->hide();
        QQuickWindow& popover = world.openPopover();
        bool windowShownFirst = false;
        auto connection = QObject::connect(&popover, &QWindow::visibleChanged, [&](bool visible) {
            auto* window = world.statusBar->settingsWindow().window();
            if (!visible) windowShownFirst = window != nullptr && window->isVisible();
        });
        world.popover().viewModel().openSettings(
            QString::fromUtf8(rawValue(tab).data(), static_cast<qsizetype>(rawValue(tab).size())));
        QObject::disconnect(connection);
        EXPECT_FALSE(popover.isVisible());
        EXPECT_FALSE(windowShownFirst);
        EXPECT_TRUE(world.statusBar->settingsWindow().window()->isVisible());
        world.sim.platform.runLoop.advanceBy(0.03);
        EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), tab);
    }
}

// With a tray nothing opens at launch (what a missing tray changes: StatusBarControllerTest);
// opening the program again brings the window up on the Overview.
TEST(QuickControlsPopoverTest, ReopeningTheProgramShowsTheWindowOnTheOverview) {
    ProgramWorld world;
    world.sim.platform.loginItems.setStatus(LoginItems::enabled);
    world.launch();
    ASSERT_TRUE(world.statusBar->hasTrayIcon());
    EXPECT_EQ(world.statusBar->settingsWindow().window(), nullptr);
    EXPECT_TRUE(world.delegate->applicationShouldHandleReopen());
    world.sim.platform.runLoop.advanceBy(0.03);
    ASSERT_NE(world.statusBar->settingsWindow().window(), nullptr);
    EXPECT_TRUE(world.statusBar->settingsWindow().window()->isVisible());
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::general);
}

TEST(MenuCommandsTest, LocalisedLabelsAndShortcutsOfEveryWindow) {
    ProgramWorld world;
    world.launch();
    MenuCommandsModel& commands = world.statusBar->menuCommands();
    auto entry = [&commands](int index, const char* key) {
        return commands.commands().at(index).toMap().value(key).toString();
    };
    EXPECT_EQ(entry(0, "label"), "Settings");
    EXPECT_EQ(entry(0, "sequence"), "Ctrl+,");
    EXPECT_EQ(entry(1, "label"), "Open quick controls");
    EXPECT_EQ(entry(1, "sequence"), "Ctrl+Shift+M");
    QSignalSpy changed(&commands, &MenuCommandsModel::changed);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(entry(0, "label"), "Ajustes");
    EXPECT_EQ(entry(1, "label"), "Abrir controles rápidos");

    // From the settings window, the quick controls; from the popover, the settings.
    QQuickWindow* settings = world.statusBar->settingsWindow().window();
    ASSERT_NE(settings, nullptr);
    world.statusBar->settingsWindow().viewModel()->selectTab("about");
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(world.popover().isShown());
    ASSERT_TRUE(QTest::qWaitForWindowActive(world.popover().window()));
    QTest::keyClick(world.popover().window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(world.popover().isShown());
    world.sim.platform.runLoop.advanceBy(0.03);
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::general);
}

TEST(QuickControlsClickTest, PresetSwitchAndMouseMenuWriteTheSettingsFile) {
    test::QmlWarningCapture warnings;
    ProgramWorld world;
    world.launch();
    world.sim.state->devices = twoMice;
    QQuickWindow& popover = world.openPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    auto click = [&](const char* name) {
        QCoreApplication::processEvents();
        QQuickItem* item = world.findInPopover(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(&popover, Qt::LeftButton, {}, test::centreOf(item));
    };
    auto saved = [&world] {
        return PersistenceManager(world.sim.platform.fileSystem).loadSettings();
    };

    click("presetTile-2");
    EXPECT_EQ(saved().deviceProfiles.at("__global").scrollPreset, ScrollPreset::extreme);
    click("serviceSwitch");
    EXPECT_FALSE(saved().isEnabled);
    EXPECT_TRUE(world.statusBar->iconAppearsDisabled());
    click("serviceSwitch");
    EXPECT_TRUE(saved().isEnabled);

    world.sim.state->applyToAllNonAppleMice = false;
    click("mouseMenu");
    click("menuItem-1");
    EXPECT_EQ(saved().activeDeviceID, std::optional<std::string>("mouse-b"));
    QQuickItem* menu = world.findInPopover("mouseMenu");
    EXPECT_EQ(menu->property("text").toString(), "Pebble");
    EXPECT_TRUE(world.popover().isShown());

    click("quitButton");
    EXPECT_EQ(world.quits, 1);
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace corvel
