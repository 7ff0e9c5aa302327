// SPDX-License-Identifier: GPL-3.0-or-later
// The pages in the settings window, driven as a user would: what each shows as the state
// changes under it, and synthetic clicks on its controls.
#include <gtest/gtest.h>
#include <QTest>

#include "ProgramWorld.h"
#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "backends/sim/SimSettingsLocations.h"

namespace corvel {
namespace {

using test::centreOf;
using test::UiWorld;

QQuickItem* within(QQuickItem* root, const char* name) {
    return root ? UiWorld::find(root, name) : nullptr;
}

bool shown(QQuickItem* item) {
    return item != nullptr && item->isVisible();
}

// Scrolls the page around the item so that it shows.
void scrollTo(QQuickItem* item) {
    for (QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable")) continue;
        QQuickItem* content = parent->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal room = parent->height() - item->height();
        parent->setProperty("contentY", std::max<qreal>(0, top - room / 2));
        return;
    }
}

// Lays out and draws the window now: positioners and popups place their items when the window
// is next drawn, which the offscreen platform would otherwise do on a timer.
void settle(QQuickWindow& window) {
    QCoreApplication::processEvents();
    (void)window.grabWindow();
}

void click(QQuickWindow& window, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    settle(window);
    scrollTo(item);
    settle(window);
    ASSERT_TRUE(item->isVisible()) << item->objectName().toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item));
}

// A switch row's switch sits at its trailing edge.
void clickSwitchOf(QQuickWindow& window, QQuickItem* row) {
    ASSERT_NE(row, nullptr);
    const QPointF point(row->width() - 12, row->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, row->mapToScene(point).toPoint());
}

TEST(PermissionsPageTest, CardsFollowThePermissionsAndTheService) {
    struct Case {
        bool accessibility, inputMonitoring, running, enabled;
        const char* serviceTitle;
        const char* status;
    };
    const Case cases[] = {
        {false, false, false, true, "3. Return to Corvel", "Setup needed"},
        {false, true, false, false, "3. Return to Corvel", "Paused"},
        {true, false, true, true, "You're ready.", "Active"},
        {true, true, true, true, "You're ready.", "Active"},
    };
    test::QmlWarningCapture warnings;
    UiWorld world;
    world.open(SettingsTab::permissions);
    world.sim.platform.runLoop.advanceBy(0.03);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "accessibility " << c.accessibility << ", input "
                                        << c.inputMonitoring << ", running " << c.running);
        world.sim.platform.accessibility.trusted = c.accessibility;
        world.sim.platform.accessibility.listenEventAccess = c.inputMonitoring;
        world.sim.permissions.checkPermissions();
        world.sim.state->isEnabled = c.enabled;
        world.sim.state->isEventTapRunning = c.running;
        QQuickItem* page = world.page();
        QQuickItem* accessibility = within(page, "accessibilityCard");
        QQuickItem* input = within(page, "inputMonitoringCard");
        EXPECT_EQ(shown(within(accessibility, "allowedChip")), c.accessibility);
        EXPECT_EQ(shown(within(accessibility, "openSettingsButton")), !c.accessibility);
        EXPECT_EQ(shown(within(page, "accessibilityNote")), !c.accessibility);
        EXPECT_EQ(shown(within(input, "allowedChip")), c.inputMonitoring);
        EXPECT_EQ(shown(within(input, "openSettingsButton")), !c.inputMonitoring);
        EXPECT_EQ(within(page, "serviceCard")->property("title").toString(), c.serviceTitle);
        EXPECT_EQ(within(page, "serviceStatus")->property("text").toString(), c.status);
        EXPECT_EQ(shown(within(page, "tryScrollingButton")), c.running);
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

TEST(PermissionsPageTest, ButtonsOpenTheSettingsRefreshAndGoScrolling) {
    UiWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.sim.platform.accessibility.listenEventAccess = false;
    world.sim.permissions.checkPermissions();
    QQuickWindow& window = world.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Showing the page asks the system again.
    world.sim.platform.accessibility.listenEventAccess = true;
    world.model().selectTab("permissions");
    EXPECT_TRUE(world.sim.permissions.hasInputMonitoringPermission.get());
    QCoreApplication::processEvents();

    QQuickItem* page = world.page();
    click(window, within(within(page, "accessibilityCard"), "openSettingsButton"));
    EXPECT_EQ(world.sim.platform.workspace.openedLocations,
              std::vector<std::string>{std::string(SimSettingsLocations::accessibilityLocation)});

    world.sim.platform.accessibility.trusted = true;
    EXPECT_FALSE(shown(within(within(page, "accessibilityCard"), "allowedChip")));
    click(window, within(page, "checkAgainButton"));
    EXPECT_TRUE(shown(within(within(page, "accessibilityCard"), "allowedChip")));

    world.sim.state->isEventTapRunning = true;
    QCoreApplication::processEvents();
    click(window, within(page, "tryScrollingButton"));
    EXPECT_EQ(world.model().selected(), SettingsTab::scrolling);
}

// Mice come and go while the Devices page is shown, and the user picks one.
TEST(DevicesPageTest, PlugAndUnplugWhileShownThenPickAProfile) {
    test::QmlWarningCapture warnings;
    test::ProgramWorld world;
    world.sim.platform.accessibility.trusted = true;
    world.delegate->applicationDidFinishLaunching();
    SettingsWindowController& settings = world.statusBar->settingsWindow();
    settings.present(SettingsTab::devices);
    world.sim.platform.runLoop.advanceBy(0.03);
    QQuickWindow& window = *settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* content = window.contentItem();
    EXPECT_TRUE(shown(within(content, "emptyDevicesCard")));

    auto& hid = world.sim.platform.hid;
    auto other = hid.plug({1133, 49291, std::string("Trackball"), std::string("USB"), 7});
    auto apple = hid.plug({1452, 617, std::string("Magic Mouse"), std::string("Bluetooth"), 9});
    world.sim.platform.runLoop.runPending();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown(within(content, "emptyDevicesCard")));
    QQuickItem* trackball = within(content, "deviceCard-1133-49291-7");
    QQuickItem* magic = within(content, "deviceCard-1452-617-9");
    ASSERT_NE(trackball, nullptr);
    ASSERT_NE(magic, nullptr);
    // Sorted by name, and the mouse that is not Apple's is selected.
    EXPECT_LT(magic->y(), trackball->y());
    EXPECT_EQ(world.sim.state->activeDeviceID.get(), "1133-49291-7");
    EXPECT_EQ(magic->property("subtitle").toString(), "Bluetooth · Apple device");
    EXPECT_FALSE(shown(within(magic, "useProfileButton")));

    // Per-mouse profiles: the Apple mouse offers its profile; pick it.
    clickSwitchOf(window, within(content, "sharedProfileToggle"));
    EXPECT_FALSE(world.sim.state->applyToAllNonAppleMice.get());
    EXPECT_TRUE(shown(within(content, "perMouseNote")));
    QQuickItem* button = within(magic, "useProfileButton");
    EXPECT_EQ(button->property("text").toString(), "Use this profile");
    click(window, button);
    EXPECT_EQ(world.sim.state->activeDeviceID.get(), "1452-617-9");
    EXPECT_EQ(within(magic, "profileChip")->property("text").toString(), "Selected profile");
    EXPECT_EQ(button->property("text").toString(), "Selected");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(within(within(content, "deviceCard-1133-49291-7"), "useProfileButton")
                  ->property("text")
                  .toString(),
              "Use this profile");

    // The details open on a click and stay open while the card's mouse is listed.
    QQuickItem* details = within(magic, "deviceDetails");
    click(window, within(details, "disclosureHeader"));
    EXPECT_TRUE(details->property("expanded").toBool());
    hid.unplug(other);
    world.sim.platform.runLoop.runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(within(content, "deviceCard-1133-49291-7"), nullptr);
    ASSERT_NE(within(content, "deviceCard-1452-617-9"), nullptr);

    hid.unplug(apple);
    world.sim.platform.runLoop.runPending();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(within(content, "emptyDevicesCard")));
    EXPECT_EQ(world.sim.state->activeDeviceID.get(), std::nullopt);
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
    world.delegate->applicationWillTerminate();
}

TEST(PreferencesPageTest, ChoosingSpanishRetitlesTheWholeWindow) {
    test::QmlWarningCapture warnings;
    UiWorld world;
    QQuickWindow& window = world.open(SettingsTab::preferences);
    world.sim.platform.runLoop.advanceBy(0.03);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* page = world.page();
    EXPECT_EQ(page->property("title").toString(), "Preferences");

    click(window, within(within(page, "languagePicker"), "segment-1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.sim.language.choice.get(), LanguageChoice::spanish);
    EXPECT_EQ(page->property("title").toString(), "Preferencias");
    EXPECT_EQ(page->property("subtitle").toString(), "Acomódate. Corvel se encarga del resto.");
    EXPECT_EQ(world.find("sidebarRow-general")->property("title").toString(), "Resumen");
    QQuickItem* picker = within(page, "languagePicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("titles").toStringList(),
              (QStringList{"Según el sistema", "Español", "English"}));
    EXPECT_EQ(picker->property("currentIndex").toInt(), 1);
    EXPECT_EQ(within(page, "appearancePicker")->property("titles").toStringList(),
              (QStringList{"Sistema", "Claro", "Oscuro"}));
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

TEST(PreferencesPageTest, ResetDialogDismissedCancelledOrConfirmed) {
    test::QmlWarningCapture warnings;
    UiWorld world;
    world.sim.state->applyToAllNonAppleMice = false;
    world.sim.state->updateProfile(DeviceProfile{}, "mouse-1");
    QQuickWindow& window = world.open(SettingsTab::preferences);
    world.sim.platform.runLoop.advanceBy(0.03);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* page = world.page();
    QObject* dialog = page->findChild<QObject*>("resetDialog");
    ASSERT_NE(dialog, nullptr);
    auto action = [&](int index) {
        return UiWorld::find(window.contentItem(),
                             ("dialogAction-" + std::to_string(index)).c_str());
    };

    click(window, within(page, "resetButton"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->property("opened").toBool());
    QTest::keyClick(&window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_FALSE(
        page->property("viewModel").value<QObject*>()->property("showResetConfirmation").toBool());

    click(window, within(page, "resetButton"));
    QCoreApplication::processEvents();
    ASSERT_NE(action(1), nullptr);
    EXPECT_EQ(action(1)->property("text").toString(), "Cancel");
    click(window, action(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(world.sim.state->deviceProfiles.get().count("mouse-1"), 1u);

    click(window, within(page, "resetButton"));
    QCoreApplication::processEvents();
    EXPECT_EQ(action(0)->property("text").toString(), "Reset settings");
    click(window, action(0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_TRUE(world.sim.state->deviceProfiles.get().empty());
    EXPECT_TRUE(world.sim.state->applyToAllNonAppleMice.get());
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace corvel
