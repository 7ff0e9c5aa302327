// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <map>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "ui/ViewModel.h"
#include "ui/settings/PermissionsViewModel.h"
#include "ui/settings/SettingsNavigation.h"
#include "ui/theme/CorvelTheme.h"
#include "ui/theme/SymbolDrawingItem.h"

namespace corvel {
namespace {

using test::centreOf;
using test::UiWorld;

QString raw(SettingsTab tab) {
    return QString::fromUtf8(rawValue(tab).data(), static_cast<qsizetype>(rawValue(tab).size()));
}

TEST(SettingsWindowTest, WindowIsBuiltOnceWithItsSizeTitleAndMinimum) {
    UiWorld world;
    QQuickWindow& window = world.open();
    EXPECT_EQ(window.title(), "Corvel");
    EXPECT_EQ(window.size(), QSize(1040, 780));
    EXPECT_EQ(window.minimumSize(), QSize(880, 640));
    window.close();
    world.settings->present(std::nullopt);
    EXPECT_EQ(world.settings->window(), &window);
    EXPECT_TRUE(window.isVisible());
}

// Without a tray the window is the way back: closing minimises it, and it offers Quit.
TEST(SettingsWindowTest, WithoutATrayClosingMinimisesAndTheBannerQuits) {
    UiWorld world;
    int quits = 0;
    QQuickWindow& window = world.open();
    EXPECT_FALSE(world.find("trayBanner")->isVisible());
    world.settings->keepWithoutTray([&quits] { ++quits; });
    QCoreApplication::processEvents();
    ASSERT_TRUE(world.find("trayBanner")->isVisible());
    window.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowState(), Qt::WindowMinimized);
    QMetaObject::invokeMethod(world.find("trayBannerQuit"), "clicked");
    EXPECT_EQ(quits, 1);
}

// The Permissions page is made anew on each visit while its view model stays: the guide the
// button asks for opens from the page shown now, never from one already gone.
TEST(SettingsWindowTest, TheGuideOpensAfterThePageWasShownAgain) {
    UiWorld world;
    const auto guide = world.sim.platform.fileSystem.root() / "guide.md";
    std::ofstream(guide) << "# Giving Corvel access\n";
    world.sim.platform.permissionGuide.pages = {{"en", guide}};
    world.open(SettingsTab::permissions);
    for (SettingsTab tab : {SettingsTab::general, SettingsTab::permissions}) {
        world.model().selectTab(raw(tab));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    world.pages().permissions.openAccessibilitySettings();
    QCoreApplication::processEvents();
    auto* window = world.settings->window()->findChild<QQuickWindow*>("permissionsGuide");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->close();
}

// The guide as a keyboard reaches it: it opens on the section of the first failing check, Tab
// reaches every link and button (and the text, for the arrows), the arrows and Page Up/Down
// scroll, Copy copies the command shown, Escape closes, and the focus is back where it was.
TEST(SettingsWindowTest, TheGuideIsReadAndLeftWithTheKeyboard) {
    UiWorld world(Wording::linuxDesktop);
    world.sim.platform.permissionGuide.pages = {
        {"en", std::filesystem::path(CORVEL_SOURCE_DIR) / "docs/linux-permissions.md"}};
    world.sim.platform.setupCheck.report = {{{SetupCheckKind::broker,
                                              SetupStatus::failed,
                                              UserMessage("No broker."),
                                              {},
                                              SetupFix{UserMessage("Use the direct route instead:"),
                                                       "sudo corvel-install-udev-rule"}}}};
    QQuickWindow& settings = world.open(SettingsTab::permissions);
    world.sim.platform.runLoop.advanceBy(0.2);
    QCoreApplication::processEvents();
    auto* opener = world.find(world.find("accessibilityCard"), "openSettingsButton");
    ASSERT_NE(opener, nullptr);
    opener->forceActiveFocus(Qt::TabFocusReason);
    QMetaObject::invokeMethod(opener, "clicked");
    QCoreApplication::processEvents();
    auto* guide = settings.findChild<QQuickWindow*>("permissionsGuide");
    ASSERT_TRUE(guide && guide->isVisible());
    QCoreApplication::processEvents();
    QQuickItem* body = world.find(guide->contentItem(), "guideBody");
    const double atBroker = body->property("contentY").toDouble();
    EXPECT_GT(atBroker, 100.0) << "opens on the broker's section, not at the top";

    std::map<QString, int> reached;
    QQuickItem* first = guide->activeFocusItem();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "copyCommandButton");
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(guide, Qt::Key_Tab);
        QQuickItem* focused = guide->activeFocusItem();
        if (focused == first) break;
        ++reached[focused->objectName().isEmpty() ? focused->property("text").toString()
                                                  : focused->objectName()];
    }
    EXPECT_EQ(reached["guideBody"], 1);
    EXPECT_EQ(reached["closeGuideButton"], 1);
    EXPECT_GE(reached["copyCodeButton"], 8) << "every command's own Copy";
    EXPECT_EQ(reached["the direct route"], 1) << "the guide's link";

    body->forceActiveFocus(Qt::TabFocusReason);
    body->setProperty("contentY", 0);
    QTest::keyClick(guide, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(body->property("contentY").toDouble(), 40.0);
    QTest::keyClick(guide, Qt::Key_PageDown);
    const double paged = body->property("contentY").toDouble();
    EXPECT_GT(paged, 40.0 + body->height() * 0.8);
    QTest::keyClick(guide, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(body->property("contentY").toDouble(), 40.0);

    QMetaObject::invokeMethod(world.find(guide->contentItem(), "copyCommandButton"), "clicked");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "sudo corvel-install-udev-rule");

    QTest::keyClick(guide, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(settings.activeFocusItem(), opener) << "the focus is back on the button";
}

TEST(SettingsWindowTest, RequestedPageFollowsThreeHundredthsOfASecondLaterWithAnimation) {
    UiWorld world;
    world.open(SettingsTab::permissions);
    EXPECT_EQ(world.model().selected(), SettingsTab::general);
    world.sim.platform.runLoop.advanceBy(0.029);
    EXPECT_EQ(world.model().selected(), SettingsTab::general);
    world.sim.platform.runLoop.advanceBy(0.001);
    EXPECT_EQ(world.model().selected(), SettingsTab::permissions);
    EXPECT_TRUE(world.model().animatesPageChange());
}

TEST(SettingsWindowTest, ReducedMotionSwitchesWithoutAnimation) {
    UiWorld world;
    world.sim.platform.motion.setReduceMotion(true);
    world.open(SettingsTab::scrolling);
    world.sim.platform.runLoop.advanceBy(0.03);
    EXPECT_EQ(world.model().selected(), SettingsTab::scrolling);
    EXPECT_FALSE(world.model().animatesPageChange());
}

// Closed, the window is released; the page it showed is kept all the same.
TEST(SettingsWindowTest, ReopeningKeepsThePageUnlessOneIsRequested) {
    UiWorld world;
    auto closeAndRelease = [&world] {
        world.settings->window()->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(world.settings->window(), nullptr);
    };
    world.open();
    world.model().selectTab("gestures");
    closeAndRelease();
    world.settings->present(std::nullopt);
    world.sim.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(world.model().selected(), SettingsTab::gestures);
    closeAndRelease();
    world.settings->present(SettingsTab::general);
    EXPECT_EQ(world.model().selected(), SettingsTab::gestures);
    world.sim.platform.runLoop.advanceBy(0.03);
    EXPECT_EQ(world.model().selected(), SettingsTab::general);
}

// The scene goes with the closed window (the program spends most of its life that way); the
// view models stay, so the window built again shows the page and the test list's position it was
// left with, as does a later visit to the page.
TEST(SettingsWindowTest, ClosingReleasesTheSceneAndReopeningRestoresPageAndPosition) {
    test::QmlWarningCapture warnings;
    UiWorld world;
    world.open(SettingsTab::scrolling);
    world.sim.platform.runLoop.advanceBy(SettingsWindowController::selectionDelay);
    QCoreApplication::processEvents();
    QPointer<QQuickItem> list = world.find("scrollTestList");
    ASSERT_FALSE(list.isNull());
    list->setProperty("contentY", 159.0);
    QPointer<QQuickWindow> closed = world.settings->window();
    closed->close();
    // Shown again before the release: the same window.
    world.settings->present(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.settings->window(), closed.data());
    closed->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(world.settings->window(), nullptr);

    world.open();
    EXPECT_EQ(world.model().selected(), SettingsTab::scrolling);
    ASSERT_NE(world.find("scrollTestList"), nullptr);
    EXPECT_DOUBLE_EQ(world.find("scrollTestList")->property("contentY").toDouble(), 159.0);
    world.model().selectTab("about");
    QCoreApplication::processEvents();
    world.model().selectTab("scrolling");
    QCoreApplication::processEvents();
    ASSERT_NE(world.find("scrollTestList"), nullptr);
    EXPECT_DOUBLE_EQ(world.find("scrollTestList")->property("contentY").toDouble(), 159.0);
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

// The font has no fitting glyph for scrolling or a click: those are drawn, and the drawing
// shows (ink in its box) where the glyph would have been.
TEST(SettingsWindowTest, DrawnSymbolsShowInsteadOfTheirGlyphs) {
    UiWorld world;
    QQuickWindow& window = world.open();
    const QImage frame = window.grabWindow();
    for (const char* name : {"sidebarRow-scrolling", "sidebarRow-buttons"}) {
        QQuickItem* row = world.find(name);
        ASSERT_NE(row, nullptr) << name;
        auto drawings = row->findChildren<SymbolDrawingItem*>();
        ASSERT_EQ(drawings.size(), 1) << name;
        SymbolDrawingItem* drawing = drawings.front();
        EXPECT_TRUE(drawing->drawn() && drawing->isVisible()) << name;
        for (QQuickItem* sibling : drawing->parentItem()->childItems()) {
            if (sibling != drawing) {
                EXPECT_FALSE(sibling->isVisible()) << name;
            }
        }
        const QRect box = drawing->mapRectToScene(drawing->boundingRect()).toRect();
        const QColor background = frame.pixelColor(box.topLeft() - QPoint(2, 0));
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                ink += frame.pixelColor(x, y) != background ? 1 : 0;
        }
        EXPECT_GT(ink, box.width() * box.height() / 10) << name;
    }
}

// At the minimum size, in the longer language's Linux words and with the tray's banner, the
// sidebar's foot shows whole, nothing runs past the sidebar's edge, and the pages above the foot
// scroll down to their last row.
TEST(SettingsWindowTest, AtTheMinimumSizeTheSidebarFootShowsWholeAndThePagesScroll) {
    test::QmlWarningCapture warnings;
    UiWorld world(Wording::linuxDesktop);
    world.sim.language.choice = LanguageChoice::spanish;
    QQuickWindow& window = world.open();
    world.settings->keepWithoutTray([] {});
    window.resize(SettingsWindowController::minimumWidth, SettingsWindowController::minimumHeight);
    QCoreApplication::processEvents();
    const QRectF sidebar(18, 0, 220 - 2 * 18, window.height());
    auto scene = [](const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    for (const char* name : {"sidebarFooter", "serviceSwitch", "sidebarFootnote"}) {
        QQuickItem* item = world.find(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(sidebar.contains(scene(item))) << name;
    }
    auto* footnote = world.find("sidebarFootnote");
    EXPECT_LE(footnote->implicitWidth(), footnote->width() + 0.5);

    auto* scroller = world.find("sidebarScroller");
    const qreal viewport = scroller->height();
    const qreal content = scroller->property("contentHeight").toDouble();
    ASSERT_GT(content, viewport);
    EXPECT_LE(scroller->y() + viewport, scene(world.find("sidebarFooter")).top() + 0.5);
    scroller->setProperty("contentY", content - viewport);
    QCoreApplication::processEvents();
    const QRectF lastRow = scene(world.find("sidebarRow-about"));
    EXPECT_LE(lastRow.bottom(), scroller->y() + viewport);
    EXPECT_GE(lastRow.top(), scroller->y());
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

TEST(SettingsWindowTest, OnlyAWellFormedSelectionSwitchesThePage) {
    UiWorld world;
    world.open();
    struct Case {
        NotificationCenter::UserInfo userInfo;
        SettingsTab expected;
    };
    const Case cases[] = {
        {{{"tab", "Devices"}}, SettingsTab::general},
        {{}, SettingsTab::general},
        {{{"page", "devices"}}, SettingsTab::general},
        {{{"tab", ""}}, SettingsTab::general},
        {{{"tab", "devices"}}, SettingsTab::devices},
        {{{"tab", "about"}, {"extra", "x"}}, SettingsTab::about},
    };
    for (const Case& c : cases) {
        world.model().selectTab("general");
        world.sim.platform.notifications.post(selectSettingsTabNotification, c.userInfo);
        EXPECT_EQ(world.model().selected(), c.expected);
    }
    // The pages' own links call the window's view model directly.
    world.pages().buttons.configureGestures();
    EXPECT_EQ(world.model().selected(), SettingsTab::gestures);
    world.pages().permissions.tryScrolling();
    EXPECT_EQ(world.model().selected(), SettingsTab::scrolling);
}

TEST(SettingsWindowTest, SidebarClickSwitchesAtOnceWithoutAnimation) {
    UiWorld world;
    world.open();
    world.model().selectTab("about");
    EXPECT_EQ(world.model().selected(), SettingsTab::about);
    EXPECT_FALSE(world.model().animatesPageChange());
    world.model().selectTab("nonsense");
    EXPECT_EQ(world.model().selected(), SettingsTab::about);
}

TEST(SettingsWindowTest, HeaderDotIsAccentOnlyWhileEnabledAndRunning) {
    UiWorld world;
    world.open();
    struct Case {
        bool enabled, running, active;
        const char* status;
    };
    for (const Case& c :
         {Case{true, true, true, "Active"}, Case{true, false, false, "Setup needed"},
          Case{false, true, false, "Paused"}, Case{false, false, false, "Paused"}}) {
        world.sim.state->isEnabled = c.enabled;
        world.sim.state->isEventTapRunning = c.running;
        EXPECT_EQ(world.model().serviceActive(), c.active);
        EXPECT_EQ(world.model().runtimeStatus(), c.status);
        QCoreApplication::processEvents();
        auto* dot = world.find("serviceDot");
        ASSERT_NE(dot, nullptr);
        const QColor expected = c.active ? world.ui->theme().accent() : world.ui->theme().orange();
        EXPECT_EQ(dot->property("color").value<QColor>(), expected);
    }
}

TEST(SettingsWindowTest, PermissionDotFollowsTheNextRefresh) {
    UiWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.sim.permissions.checkPermissions();
    world.open();
    EXPECT_TRUE(world.model().permissionNeeded());
    auto* row = world.find("sidebarRow-permissions");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->property("showsAttention").toBool());
    world.sim.platform.accessibility.trusted = true;
    EXPECT_TRUE(row->property("showsAttention").toBool());
    world.sim.permissions.checkAccessibilityPermission();
    EXPECT_FALSE(row->property("showsAttention").toBool());
}

TEST(SettingsWindowTest, ShowingTheWindowRefreshesThePermissions) {
    UiWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.sim.platform.accessibility.listenEventAccess = false;
    world.open();
    EXPECT_FALSE(world.sim.permissions.hasAccessibilityPermission.get());
    EXPECT_FALSE(world.sim.permissions.hasInputMonitoringPermission.get());
}

TEST(SettingsWindowTest, EveryTextFollowsTheLanguageAtOnce) {
    UiWorld world;
    world.open();
    QSignalSpy changed(&world.model(), &ViewModel::changed);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(world.model().tabs().front().toMap().value("title").toString(), "Resumen");
    EXPECT_EQ(world.model().sections().front(), "ESPACIO DE TRABAJO");
    EXPECT_EQ(world.model().switchLabel(), "Corvel activado");
    QCoreApplication::processEvents();
    // A qsTr() text of the QML files is re-evaluated as well.
    auto* item = world.page();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("title").toString(), "Siéntete como en casa.");
}

TEST(SettingsWindowTest, AppearanceChangesTheSchemeAtOnce) {
    UiWorld world;
    world.open();
    world.sim.appearance.choice = "dark";
    EXPECT_TRUE(world.ui->theme().dark());
    world.sim.appearance.choice = "light";
    EXPECT_FALSE(world.ui->theme().dark());
    world.sim.appearance.choice = "anything";
    EXPECT_FALSE(world.ui->theme().dark());
    EXPECT_EQ(world.sim.platform.userDefaults.values().at("CorvelAppearance"), "anything");
}

TEST(SettingsWindowTest, FrameIsSavedOnCloseAndRestoredByTheNextWindow) {
    UiWorld world;
    QQuickWindow& window = world.open();
    window.setGeometry(40, 50, 1000, 700);
    window.close();
    EXPECT_EQ(world.sim.platform.userDefaults.values().at("CorvelSettingsWindow"),
              "40 50 1000 700");
    SettingsWindowController second(*world.ui);
    second.present(std::nullopt);
    EXPECT_EQ(second.window()->geometry(), QRect(40, 50, 1000, 700));
}

// A page's view model edits through the one convention.
class ProbeViewModel : public ViewModel {
  public:
    using ViewModel::editActiveProfile;
    using ViewModel::ViewModel;
};

TEST(ViewModelTest, EditsGoToTheSelectedMouseOrTheSharedProfile) {
    UiWorld world;
    ProbeViewModel model(world.sim.context());
    model.editActiveProfile([](DeviceProfile& p) { p.smoothness = 0.3; });
    EXPECT_EQ(world.sim.state->deviceProfiles.get().count("__global"), 1u);

    world.sim.state->applyToAllNonAppleMice = false;
    world.sim.state->activeDeviceID = std::string("mouse-1");
    model.editActiveProfile([](DeviceProfile& p) { p.smoothness = 0.9; });
    const auto& profiles = world.sim.state->deviceProfiles.get();
    ASSERT_EQ(profiles.count("mouse-1"), 1u);
    EXPECT_DOUBLE_EQ(profiles.at("mouse-1").smoothness, 0.9);
    EXPECT_DOUBLE_EQ(profiles.at("__global").smoothness, 0.3);
}

TEST(SettingsWindowClickTest, SidebarRowsAndTheFooterSwitchRespondToClicks) {
    test::QmlWarningCapture warnings;
    UiWorld world;
    QQuickWindow& window = world.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const auto& tab : settingsTabs) {
        auto* row = world.find(("sidebarRow-" + std::string(tab.rawValue)).c_str());
        ASSERT_NE(row, nullptr) << tab.rawValue;
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(row));
        EXPECT_EQ(world.model().selectedTab(), raw(tab.tab));
        EXPECT_TRUE(row->property("selected").toBool());
    }

    auto* serviceSwitch = world.find("serviceSwitch");
    ASSERT_NE(serviceSwitch, nullptr);
    ASSERT_TRUE(world.sim.state->isEnabled.get());
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(serviceSwitch));
    EXPECT_FALSE(world.sim.state->isEnabled.get());
    EXPECT_EQ(world.model().switchLabel(), "Corvel paused");
    const auto file = world.sim.platform.fileSystem.readFile(
        *world.sim.platform.fileSystem.applicationSupportDirectory() / "Corvel" / "settings.json");
    ASSERT_TRUE(file.ok());
    EXPECT_NE(file.value->find("\"isEnabled\": false"), std::string::npos) << *file.value;
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(serviceSwitch));
    EXPECT_TRUE(world.sim.state->isEnabled.get());
    EXPECT_EQ(world.model().switchLabel(), "Corvel enabled");
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

TEST(SettingsWindowIdleTest, ClosedWindowLeavesNoTimerAndNoAnimation) {
    UiWorld world;
    QQuickWindow& window = world.open(SettingsTab::about);
    world.sim.platform.runLoop.advanceBy(1.0);
    window.close();
    world.sim.platform.runLoop.runPending();
    EXPECT_EQ(world.sim.platform.runLoop.activeTimerCount(), 0u);
    EXPECT_EQ(world.sim.platform.runLoop.pendingCount(), 0u);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The first window fits the screen's free area with the window manager's frame, centred in it;
// a stored frame that lies inside stays where it was; none is ever larger than the area.
TEST(SettingsWindowFitTest, TheWindowFitsTheAvailableAreaWithItsFrame) {
    const QMargins frame(1, 20, 1, 5);
    struct Case {
        QRect wanted;  // invalid: the default size
        QRect available;
        QRect expected;  // the frame, decoration included
    };
    const Case cases[] = {
        // 1280 × 800 with a 30-point panel on top: 1040 × 780 would run past it.
        {QRect(), QRect(0, 30, 1280, 770), QRect(119, 30, 1042, 770)},
        // Room enough: the default size, centred.
        {QRect(), QRect(0, 0, 1920, 1080), QRect(439, 137, 1042, 805)},
        // A stored frame inside the area stays put.
        {QRect(100, 120, 900, 700), QRect(0, 0, 1920, 1080), QRect(99, 100, 902, 725)},
        // One that runs past it is fitted and centred.
        {QRect(1500, 900, 900, 700), QRect(0, 0, 1920, 1080), QRect(509, 177, 902, 725)},
        // A screen smaller than the window in both directions.
        {QRect(), QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QRect fitted =
            SettingsWindowController::fittedFrame(cases[i].wanted, cases[i].available, frame);
        EXPECT_EQ(fitted, cases[i].expected) << "case " << i;
        EXPECT_TRUE(cases[i].available.contains(fitted)) << "case " << i;
    }
}

}  // namespace
}  // namespace corvel
