// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlProperty>
#include <QTest>
#include <QWheelEvent>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "core/persistence/SettingsExport.h"
#include "ui/settings/ButtonsSettingsViewModel.h"
#include "ui/settings/ContainedScrollView.h"
#include "ui/settings/GesturesSettingsViewModel.h"
#include "ui/settings/PreferencesSettingsViewModel.h"
#include "ui/settings/ScrollingSettingsViewModel.h"
#include "ui/theme/CorvelTheme.h"
#include "ui/wheel/WheelReader.h"

namespace corvel {
namespace {

using test::centreOf;
using test::UiWorld;

// The window on one page, driven by synthetic input the way a person would use it.
struct PageDriver {
    test::QmlWarningCapture warnings;
    UiWorld world;
    QQuickWindow* window = nullptr;

    explicit PageDriver(SettingsTab tab) {
        window = &world.open(tab);
        world.sim.platform.runLoop.advanceBy(SettingsWindowController::selectionDelay);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QQuickItem* item(const char* name) {
        QQuickItem* found = world.find(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* name) {
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item(name)));
        settle();
    }

    // Runs what the click queued and lays out and draws one frame, so whatever it opened (a
    // pop-up's choices) exists.
    void settle() {
        QCoreApplication::processEvents();
        (void)window->grabWindow();
    }

    // Presses a slider's knob and drags it to `fraction` of the track.
    void drag(const char* name, double fraction) {
        QQuickItem* slider = item(name);
        const double position = slider->property("visualPosition").toDouble();
        const QPoint from =
            slider->mapToScene(QPointF(position * slider->width(), slider->height() / 2)).toPoint();
        const QPoint to =
            slider->mapToScene(QPointF(fraction * slider->width(), slider->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 8);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    // `time`: the window system's, in milliseconds.
    void wheel(QQuickItem* target, QPoint angle, QPoint pixels = {}, quint64 time = 0) {
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QWheelEvent event(at, window->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(time);
        QGuiApplication::sendEvent(window, &event);
    }

    // The page's own scrolling area: the page itself.
    QObject* pageFlickable() { return item("page")->property("item").value<QQuickItem*>(); }

    std::string file() { return world.settingsFile(); }

    ~PageDriver() {
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
    }
};

TEST(SettingsPagesClickTest, ScrollingPageEditsAndItsTestListScrollsByItself) {
    PageDriver driver(SettingsTab::scrolling);
    driver.click("preset-2");
    EXPECT_NE(driver.file().find("\"scrollPreset\": \"Extreme\""), std::string::npos);
    // The glide of a notch beside the list says what the new feel does.
    GlideCurve& glide = *driver.world.pages().scrolling.glide();
    EXPECT_EQ(driver.item("glideCaption")->property("text").toString(), glide.caption());
    EXPECT_EQ(glide.predicted().totalVertical(), 88);
    driver.drag("slider-Scroll distance", 1.0);
    EXPECT_NE(driver.file().find("\"scrollPresetStrength\": 2.0"), std::string::npos)
        << driver.file();
    // Bring the test list into view, as the user would, then wheel over it.
    QObject* page = driver.pageFlickable();
    QQuickItem* list = driver.item("scrollTestList");
    const qreal listTop =
        list->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    page->setProperty("contentY", listTop - 100);
    QCoreApplication::processEvents();
    const qreal pageY = page->property("contentY").toDouble();
    ASSERT_GT(pageY, 0);

    driver.wheel(list, QPoint(0, -120));  // one notch down: one line
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 53.0);
    EXPECT_EQ(glide.real().totalVertical(), -53);  // drawn over the notch's glide
    driver.wheel(list, QPoint(0, -15));  // an eighth of a notch, as the program's own scrolls
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 53.0 + 53.0 / 8);
    driver.wheel(list, QPoint(0, -120), QPoint(0, -10));  // pixels win over angles
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 63.0 + 53.0 / 8);
    for (int i = 0; i < 40; ++i)
        driver.wheel(list, QPoint(0, -120));
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 24 * 56 - list->height());
    for (int i = 0; i < 60; ++i)
        driver.wheel(list, QPoint(0, 120));
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0.0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), pageY);

    driver.click("restoreDefaults");
    EXPECT_NE(driver.file().find("\"scrollPreset\": \"Aggressive\""), std::string::npos);
    EXPECT_NE(driver.file().find("\"scrollPresetStrength\": 1.0"), std::string::npos);
}

// A change of the feel sweeps its glide in from the left, unless the desktop asks for reduced
// motion; then it is drawn whole at once.
TEST(SettingsPagesClickTest, GlideOfANotchSweepsInUnlessMotionIsReduced) {
    PageDriver driver(SettingsTab::scrolling);
    QQuickItem* plot = driver.item("glidePlot");
    EXPECT_DOUBLE_EQ(plot->property("progress").toDouble(), 1.0);  // as the page opens
    driver.click("preset-0");
    EXPECT_LT(plot->property("progress").toDouble(), 1.0);

    driver.world.sim.platform.motion.setReduceMotion(true);
    driver.click("preset-2");
    EXPECT_DOUBLE_EQ(plot->property("progress").toDouble(), 1.0);
}

// Export and import from the Preferences page, through the desktop's file chooser: what is
// imported shows on every page at once, and a file that is refused changes nothing.
TEST(SettingsPagesClickTest, PreferencesExportAndImportEverySetting) {
    PageDriver driver(SettingsTab::preferences);
    driver.window->resize(SettingsWindowController::defaultWidth, 1100);  // the card in view
    driver.settle();
    auto& sim = driver.world.sim;
    auto& model = driver.world.pages().preferences;
    const auto root = sim.platform.fileSystem.root();

    sim.fileChooser.answer = QString::fromStdString((root / "corvel-settings.json").string());
    driver.click("exportButton");
    ASSERT_EQ(sim.fileChooser.requests.size(), 1u);
    EXPECT_EQ(sim.fileChooser.requests[0].mode, FileChooser::Mode::save);
    EXPECT_EQ(sim.fileChooser.requests[0].suggestedName, "corvel-settings.json");
    EXPECT_FALSE(model.transferFailed());
    EXPECT_EQ(driver.item("transferMessage")->property("text").toString(),
              "Your settings were exported to " + *sim.fileChooser.answer + ".");
    SettingsExport exported;
    ASSERT_TRUE(
        SettingsExport::decode(
            *sim.platform.fileSystem.readFile(root / "corvel-settings.json").value, exported)
            .ok());
    EXPECT_EQ(exported.settings, sim.state->currentSettings());

    // The same file, as another machine would have written it.
    exported.settings.deviceProfiles["__global"].scrollPreset = ScrollPreset::extreme;
    exported.settings.isEnabled = false;
    exported.language = LanguageChoice::spanish;
    exported.appearance = "dark";
    ASSERT_TRUE(sim.platform.fileSystem
                    .replaceAtomically(root / "corvel-settings.json", *exported.encode().value)
                    .ok());
    driver.click("importButton");
    EXPECT_EQ(sim.fileChooser.requests.back().mode, FileChooser::Mode::open);
    EXPECT_FALSE(model.transferFailed());
    EXPECT_EQ(sim.state->getActiveProfile().scrollPreset, ScrollPreset::extreme);
    EXPECT_TRUE(driver.world.ui->theme().dark());
    EXPECT_EQ(driver.world.model().switchLabel(), "Corvel en pausa");
    EXPECT_EQ(driver.world.pages().scrolling.presets()[2].toMap()["selected"], true);
    EXPECT_TRUE(driver.item("transferMessage")
                    ->property("text")
                    .toString()
                    .startsWith("Ajustes importados de "));

    // A file that is not Corvel's: said so, in the page's language, and nothing changes.
    const AppSettings before = sim.state->currentSettings();
    ASSERT_TRUE(sim.platform.fileSystem
                    .replaceAtomically(root / "corvel-settings.json", R"({"theme": "dark"})")
                    .ok());
    driver.click("importButton");
    EXPECT_TRUE(model.transferFailed());
    EXPECT_EQ(model.transferMessage(), "No se pudo importar " + *sim.fileChooser.answer +
                                           ": No es un archivo de ajustes de Corvel.");
    EXPECT_EQ(sim.state->currentSettings(), before);

    // Cancelled: nothing happens, and what was said stays.
    sim.fileChooser.answer.reset();
    driver.click("importButton");
    EXPECT_TRUE(model.transferFailed());
    EXPECT_EQ(sim.state->currentSettings(), before);
}

WheelMotion notch() {
    return {.notchesY = -1};
}

// Stands for the window system's wheel, read beside Qt's events.
class FakeWheelReader : public WheelReader {
  public:
    int pendingReads = 0;

    void readPending() override { ++pendingReads; }
    void send(QWindow* window, QPointF at, WheelMotion motion, quint32 time = 1) {
        announce(WheelFrame{window, at, time, motion});
    }
};

TEST(SettingsPagesClickTest, ScrollingTestListMovesByTheFramesOfAWheelReader) {
    PageDriver driver(SettingsTab::scrolling);
    auto* list = qobject_cast<ContainedScrollView*>(driver.item("scrollTestList"));
    ASSERT_NE(list, nullptr);
    // Offscreen there is no window system to read: Qt's events alone move it.
    EXPECT_EQ(WheelReader::forApplication(), nullptr);
    FakeWheelReader reader;
    list->setWheelReader(&reader);
    QObject* page = driver.pageFlickable();
    auto* content = page->property("contentItem").value<QQuickItem*>();
    // The page scrolled so that the list's top 40 pixels lie above what the page shows.
    const qreal listTop = list->mapToItem(content, QPointF(0, 0)).y();
    page->setProperty("contentY", listTop + 40);
    QCoreApplication::processEvents();
    const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));

    reader.send(driver.window, middle, {.notchesY = -1.0 / 120}, 1000);
    EXPECT_DOUBLE_EQ(list->contentY(), 53.0 / 120);  // nothing rounded
    reader.send(driver.window, middle, {.pixelsY = -10});
    EXPECT_DOUBLE_EQ(list->contentY(), 53.0 / 120 + 10);
    const qreal moved = list->contentY();
    // Not over what shows of the list: above it under the page's edge, beside it, or in
    // another window.
    reader.send(driver.window, list->mapToScene(QPointF(list->width() / 2, 20)), notch());
    reader.send(driver.window, list->mapToScene(QPointF(-5, list->height() / 2)), notch());
    QWindow other;
    reader.send(&other, middle, notch(), 2000);
    EXPECT_DOUBLE_EQ(list->contentY(), moved);

    // Qt's event for a frame the reader announced moves nothing a second time; one without a
    // frame (a device without smooth scrolling, or a frame in another window) still counts.
    driver.wheel(list, QPoint(0, -2), {}, 1000);
    EXPECT_EQ(reader.pendingReads, 1);
    EXPECT_DOUBLE_EQ(list->contentY(), moved);
    driver.wheel(list, QPoint(0, -120), {}, 1001);
    EXPECT_DOUBLE_EQ(list->contentY(), moved + 53);
    driver.wheel(list, QPoint(0, -120), {}, 2000);
    EXPECT_DOUBLE_EQ(list->contentY(), moved + 106);
    // A frame that comes after the Qt event it stands for, which counted already.
    reader.send(driver.window, middle, notch(), 1001);
    EXPECT_DOUBLE_EQ(list->contentY(), moved + 106);
}

TEST(SettingsPagesClickTest, ButtonsPageRecordsAShortcutFromKeyPresses) {
    PageDriver driver(SettingsTab::buttons);
    driver.click("actionPicker-4");
    driver.click("choice-7");
    EXPECT_NE(driver.file().find("\"button4Action\": \"Custom Shortcut\""), std::string::npos);
    auto& model = driver.world.pages().buttons;
    driver.click("recordButton-4");
    EXPECT_EQ(model.recordingButton(), 4);
    QQuickItem* recorder = driver.item("shortcutRecorder");
    EXPECT_FALSE(recorder->hasActiveFocus());
    driver.world.sim.platform.runLoop.runPending();
    EXPECT_TRUE(recorder->hasActiveFocus());

    QTest::keyClick(driver.window, Qt::Key_K);  // no modifier: a beep, still recording
    EXPECT_EQ(driver.world.sim.platform.feedback.beeps, 1);
    EXPECT_EQ(model.recordingButton(), 4);
    QTest::keyClick(driver.window, Qt::Key_K, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.recordingButton(), 0);
    const std::string file = driver.file();
    EXPECT_NE(file.find("\"keyCode\": 40"), std::string::npos) << file;
    EXPECT_NE(file.find("\"modifiers\": 524288"), std::string::npos) << file;
    EXPECT_NE(file.find("\"label\": \"⌥K\""), std::string::npos) << file;
    EXPECT_EQ(driver.item("shortcutLabel-4")->property("text").toString(), "⌥K");
    // The keyboard is back on the button that started the recording.
    EXPECT_EQ(driver.window->activeFocusItem(), driver.item("recordButton-4"));
}

// The keyboard is never dropped back at the sidebar's top: a closed dialog gives it back to the
// button that opened it, and a page an Overview card opened starts it there, and gives it back
// to the card's button on the way back.
TEST(SettingsPagesClickTest, TheKeyboardFocusComesBackToWhatOpenedADialogOrAPage) {
    PageDriver driver(SettingsTab::preferences);
    QQuickItem* reset = driver.item("resetButton");
    reset->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(driver.window, Qt::Key_Space);
    driver.settle();
    QObject* dialog = driver.window->findChild<QObject*>("resetDialog");
    ASSERT_TRUE(dialog && dialog->property("opened").toBool());
    QTest::keyClick(driver.window, Qt::Key_Escape);
    driver.settle();
    EXPECT_EQ(driver.window->activeFocusItem(), reset);

    driver.world.sim.platform.accessibility.trusted = false;
    driver.world.sim.permissions.checkPermissions();
    driver.world.model().selectTab("general");
    driver.settle();
    QQuickItem* setUp = driver.item("setUpButton");
    setUp->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(driver.window, Qt::Key_Space);
    driver.settle();
    ASSERT_EQ(driver.world.model().selected(), SettingsTab::permissions);
    QQuickItem* page = driver.item("page")->property("item").value<QQuickItem*>();
    ASSERT_NE(driver.window->activeFocusItem(), nullptr);
    EXPECT_TRUE(page->isAncestorOf(driver.window->activeFocusItem()) ||
                driver.window->activeFocusItem() == page);
    QTest::keyClick(driver.window, Qt::Key_Tab);
    EXPECT_TRUE(page->isAncestorOf(driver.window->activeFocusItem()))
        << "Tab goes on into the page";
    driver.world.model().selectTab("general");
    driver.settle();
    EXPECT_EQ(driver.window->activeFocusItem(), driver.item("setUpButton"));
}

TEST(SettingsPagesClickTest, GesturesPageChecksButtonsAndTunesPan) {
    PageDriver driver(SettingsTab::gestures);
    driver.window->resize(1040, 1500);  // the whole page in view
    QCoreApplication::processEvents();
    auto& model = driver.world.pages().gestures;

    driver.click("gestureButton-3");
    EXPECT_EQ(driver.world.sharedProfileJson()["gestureButtonNumbers"], nlohmann::json({2, 3}));
    EXPECT_EQ(model.selectedButton(), 3);
    driver.click("segment-0");
    EXPECT_EQ(model.selectedButton(), 2);

    driver.click("directionPicker-2");
    driver.click("choice-6");
    EXPECT_EQ(driver.world.sim.state->getActiveProfile().gestureActionsByButton.at(2).swipeUpAction,
              GestureAction::showDesktop);

    driver.click("disclosureHeader");
    EXPECT_TRUE(model.showPanTuning());
    driver.drag("panSlider-Hold delay", 0.0);
    EXPECT_NE(driver.file().find("\"holdToPanDelay\": 0.08"), std::string::npos) << driver.file();
    EXPECT_EQ(model.holdToPanDelay()->valueText(), "80 ms");
    driver.click("restorePanDefaults");
    EXPECT_NE(driver.file().find("\"holdToPanDelay\": 0.18"), std::string::npos);

    QQuickItem* gestures = driver.item("gesturesSwitch");
    QTest::mouseClick(
        driver.window, Qt::LeftButton, {},
        gestures->mapToScene(QPointF(gestures->width() - 10, gestures->height() / 2)).toPoint());
    QCoreApplication::processEvents();
    EXPECT_NE(driver.file().find("\"gesturesEnabled\": false"), std::string::npos);
    EXPECT_FALSE(driver.item("holdToPanSwitch")->isVisible());
}

}  // namespace
}  // namespace corvel
