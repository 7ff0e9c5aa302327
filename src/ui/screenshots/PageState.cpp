// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenshots/PageState.h"

#include <cmath>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <QWheelEvent>

#include "core/persistence/SettingsTransfer.h"
#include "core/scroll/GlidePreview.h"
#include "platform/Log.h"
#include "ui/QtText.h"
#include "ui/settings/SettingsPages.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

void setPermissions(SimulatedUi& world, bool accessibility, bool inputMonitoring) {
    world.platform.accessibility.trusted = accessibility;
    world.platform.accessibility.listenEventAccess = inputMonitoring;
    world.permissions.checkPermissions();
}

// Three mice, one of them Apple's, one with a profile of its own.
void plugMice(SimulatedUi& world) {
    world.state->devices = {
        {"1133-49291-7", "Ergo Trackball", 1133, 49291, "USB", true},
        {"1452-617-9", "Magic Mouse", 1452, 617, "Bluetooth", true},
        {"255-4660-3", "Travel Mouse", 255, 4660, "Bluetooth Low Energy", true},
    };
    DeviceProfile own;
    own.scrollPreset = ScrollPreset::extreme;
    world.state->deviceProfiles = {{"255-4660-3", own}};
    world.state->activeDeviceID = std::string("1133-49291-7");
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

void editProfile(SimulatedUi& world, const std::function<void(DeviceProfile&)>& edit) {
    DeviceProfile profile = world.state->getActiveProfile();
    edit(profile);
    world.state->updateProfile(profile, world.state->activeDeviceID.get().value_or(""));
}

TrackedApplication application(std::string id, std::string name, std::int64_t pid = 0) {
    TrackedApplication app;
    app.id = std::move(id);
    app.name = std::move(name);
    app.pid = pid;
    app.hasDesktopEntry = true;
    return app;
}

// Three rules: the terminal with settings of its own, a game left alone, and the browser in use
// now, also with its own.
void addRules(SimulatedUi& world) {
    AppState& state = *world.state;
    state.noteApplicationTracking(
        {TrackerStatus::Integration::x11, TrackerStatus::State::tracking, {}, {}});
    for (const auto& app : {application("org.gnome.Terminal", "Terminal"),
                            application("steam", "Steam"), application("firefox-esr", "Firefox")})
        state.addApplicationRule(app);
    state.setApplicationMode("steam", ApplicationMode::off);
    state.noteApplicationInForce(application("firefox-esr", "Firefox", 40));
}

// The profile pages are long: their states are pictured whole.
constexpr int wholePageHeight = 1500;

// The Scrolling page in a feel of its own (the page opens in Balanced, the default).
PageState scrollingIn(const char* name, ScrollPreset preset) {
    return {SettingsTab::scrolling, name, [preset](SimulatedUi& world, SettingsWindowController&) {
                setPermissions(world, true, true);
                world.state->isEventTapRunning = true;
                editProfile(world, [preset](DeviceProfile& p) { p.scrollPreset = preset; });
            }};
}

// A notch scrolled over the test list: the wheel events the program's glide brings, one per
// frame of the simulated screen, as the list receives them from the desktop.
void scrollTestList(SimulatedUi& world, SettingsWindowController& settings) {
    setPermissions(world, true, true);
    world.state->isEventTapRunning = true;
    QCoreApplication::processEvents();
    QQuickItem* list = findItem(settings.window()->contentItem(), QStringLiteral("scrollTestList"));
    if (list == nullptr) return;
    GlidePreview glide;
    const auto screen = world.platform.screens.mainScreen();
    glide.compute(world.state->getActiveProfile(), screen ? screen->maximumFramesPerSecond : 60);
    const QPointF inside(list->width() / 2, list->height() / 2);
    double shown = 0.0;
    for (const ScrollPlot::Sample& frame : glide.plot().samples()) {
        world.platform.runLoop.advanceBy(frame.time - shown);
        shown = frame.time;
        if (frame.vertical == 0) continue;
        QWheelEvent wheel(inside, list->mapToGlobal(inside),
                          QPoint(0, static_cast<int>(frame.vertical)), QPoint(), Qt::NoButton,
                          Qt::NoModifier, Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(list, &wheel);
    }
}

void running(SimulatedUi& world, SettingsWindowController&) {
    setPermissions(world, true, true);
    plugMice(world);
    world.state->isEventTapRunning = true;
}

}  // namespace

const std::vector<PageState>& PageState::all() {
    static const std::vector<PageState> states = [] {
        std::vector<PageState> list;
        for (const auto& tab : settingsTabs)
            list.push_back({tab.tab, "", nullptr});
        list.insert(
            list.end(),
            {
                {SettingsTab::general, "running", running},
                {SettingsTab::general, "paused",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     setPermissions(world, true, true);
                     world.state->isEnabled = false;
                 }},
                {SettingsTab::general, "attention",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     setPermissions(world, true, true);
                     world.state->runtimeMessage =
                         UserMessage("Allow Accessibility access to start enhancing your mouse.");
                 }},
                {SettingsTab::devices, "shared",
                 [](SimulatedUi& world, SettingsWindowController&) { plugMice(world); }},
                {SettingsTab::devices, "per-mouse",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     plugMice(world);
                     world.state->applyToAllNonAppleMice = false;
                     QCoreApplication::processEvents();
                     QQuickItem* card = findItem(settings.window()->contentItem(),
                                                 QStringLiteral("deviceCard-255-4660-3"));
                     if (QQuickItem* details =
                             card ? findItem(card, QStringLiteral("deviceDetails")) : nullptr) {
                         details->setProperty("expanded", true);
                     }
                 }},
                {SettingsTab::devices, "in-use",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // Where the system says which mouse is in use: not the one being edited.
                     plugMice(world);
                     world.state->applyToAllNonAppleMice = false;
                     world.state->lastUsedDeviceID = std::string("255-4660-3");
                 }},
                {SettingsTab::preferences, "login-message",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // As the autostart folder on a read-only file system reports it.
                     world.state->loginItemMessage =
                         UserMessage("Could not update login item: %@",
                                     std::vector<UserMessage>{UserMessage(
                                         "could not create folder %@: %@",
                                         {UserMessage::literalText("~/.config/autostart"),
                                          UserMessage("Read-only file system")})});
                 }},
                {SettingsTab::preferences, "reset",
                 [](SimulatedUi&, SettingsWindowController& settings) {
                     if (SettingsPages* pages = settings.pages()) pages->preferences.requestReset();
                 }},
                {SettingsTab::preferences, "imported",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     // Settings brought in from a file another computer wrote. What the
                     // transfer logs is the pictures' business only.
                     const ScopedLogCapture quiet;
                     const auto file = world.platform.fileSystem.root() / "corvel-settings.json";
                     SettingsTransfer(*world.state, world.language, world.appearance,
                                      world.platform.fileSystem)
                         .exportTo(file);
                     world.fileChooser.answer = QString::fromStdString(file.string());
                     if (SettingsPages* pages = settings.pages())
                         pages->preferences.importSettings();
                 }},
                {SettingsTab::scrolling, "paused-per-mouse",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // A mouse of its own whose profile differs from the defaults.
                     plugMice(world);
                     world.state->applyToAllNonAppleMice = false;
                     world.state->isEnabled = false;
                     editProfile(world, [](DeviceProfile& p) {
                         p.scrollPreset = ScrollPreset::extreme;
                         p.scrollPresetStrength = 1.45;
                         p.smoothness = 0.3;
                         p.invertScrollDirection = false;
                     });
                 },
                 wholePageHeight},
                {SettingsTab::buttons, "recording",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     editProfile(world, [](DeviceProfile& p) {
                         p.button3Action = ButtonAction::customShortcut;
                         p.buttonShortcuts[3] = MouseShortcut{40, 0x60000, "⌃⇧K"};
                         p.button5Action = ButtonAction::customShortcut;
                     });
                     if (SettingsPages* pages = settings.pages()) pages->buttons.toggleRecording(5);
                 },
                 wholePageHeight},
                {SettingsTab::gestures, "pan-tuning",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     editProfile(world, [](DeviceProfile& p) {
                         // 7 came from the settings file: a segment, but no checkbox.
                         p.gestureButtonNumbers = {2, 4, 7};
                         p.gestureActionsByButton[4] = ButtonGestureActions::standardSwipeSet();
                         p.gestureActionsByButton[4].swipeUpAction = GestureAction::showDesktop;
                     });
                     if (SettingsPages* pages = settings.pages()) {
                         pages->gestures.setSelectedButton(4);
                         pages->gestures.setShowPanTuning(true);
                     }
                 },
                 wholePageHeight},
                {SettingsTab::gestures, "no-buttons",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     editProfile(world, [](DeviceProfile& p) { p.gestureButtonNumbers.clear(); });
                 },
                 wholePageHeight},
                {SettingsTab::gestures, "off",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     editProfile(world, [](DeviceProfile& p) { p.gesturesEnabled = false; });
                 }},
                {SettingsTab::permissions, "paused",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     setPermissions(world, true, true);
                     world.state->isEnabled = false;
                 }},
                {SettingsTab::scrolling, "tap-stopped",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // Switched on and allowed, but the tap is not running.
                     setPermissions(world, true, true);
                     world.state->isEventTapRunning = false;
                 }},
                scrollingIn("feel-precise", ScrollPreset::balanced),
                scrollingIn("feel-fluid", ScrollPreset::extreme),
                {SettingsTab::scrolling, "scrolled", scrollTestList},
                {SettingsTab::scrolling, "reversed",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // The wheel reversed: the notch's glide hangs from the zero line.
                     setPermissions(world, true, true);
                     world.state->isEventTapRunning = true;
                     editProfile(world, [](DeviceProfile& p) {
                         p.invertScrollDirection = !p.invertScrollDirection;
                     });
                 }},
                {SettingsTab::devices, "saved-profile",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     // The mouse with a profile of its own, its details opened.
                     plugMice(world);
                     QCoreApplication::processEvents();
                     QQuickItem* card = findItem(settings.window()->contentItem(),
                                                 QStringLiteral("deviceCard-255-4660-3"));
                     if (QQuickItem* details =
                             card ? findItem(card, QStringLiteral("deviceDetails")) : nullptr) {
                         details->setProperty("expanded", true);
                     }
                 }},
                {SettingsTab::applications, "rules",
                 [](SimulatedUi& world, SettingsWindowController&) { addRules(world); }},
                {SettingsTab::applications, "adding",
                 [](SimulatedUi& world, SettingsWindowController& settings) {
                     // Seen this session (the editor still runs) and before; more installed
                     // than the chooser shows at once.
                     addRules(world);
                     world.state->noteApplicationInForce(
                         application("org.gnome.TextEditor", "Text Editor", 41));
                     world.state->noteApplicationInForce(application("org.gnome.Maps", "Maps"));
                     world.state->noteApplicationInForce(std::nullopt);
                     world.platform.applications.running = {41};
                     world.platform.applications.installed.clear();
                     for (const char* name :
                          {"Calculator", "Calendar", "Characters", "Clocks", "Contacts", "Disks",
                           "Files", "Fonts", "Image Viewer", "Logs", "Videos", "Weather"}) {
                         world.platform.applications.installed.push_back(
                             application(std::string("org.gnome.") + name, name));
                     }
                     if (SettingsPages* pages = settings.pages())
                         pages->applications.setChoosing(true);
                 },
                 wholePageHeight},
                {SettingsTab::applications, "no-tracker",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     world.state->noteApplicationTracking(
                         {TrackerStatus::Integration::wlroots,
                          TrackerStatus::State::unavailable,
                          UserMessage("This Wayland compositor does not tell other programs which "
                                      "window is active."),
                          {}});
                 }},
                {SettingsTab::applications, "gnome-extension",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     world.state->noteApplicationTracking(
                         {TrackerStatus::Integration::gnomeShell,
                          TrackerStatus::State::extensionDisabled,
                          UserMessage("Corvel's GNOME Shell extension is not enabled."),
                          "gnome-extensions enable corvel@corvel.org"});
                 }},
                {SettingsTab::scrolling, "application",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // The terminal's own settings being edited.
                     addRules(world);
                     world.state->editedApplicationID = std::string("org.gnome.Terminal");
                 },
                 wholePageHeight},
                {SettingsTab::permissions, "ready",
                 [](SimulatedUi& world, SettingsWindowController&) {
                     // Input Monitoring decides nothing: the service runs without it.
                     setPermissions(world, true, false);
                     world.state->isEventTapRunning = true;
                 }},
            });
        return list;
    }();
    return states;
}

void PageState::show(SimulatedUi& world, SettingsWindowController& settings) const {
    setPermissions(world, false, false);
    world.state->isEnabled = true;
    world.state->isEventTapRunning = false;
    world.state->runtimeMessage = std::nullopt;
    world.state->loginItemMessage = std::nullopt;
    world.state->applyToAllNonAppleMice = true;
    world.state->devices = std::vector<MouseDevice>{};
    world.state->deviceProfiles = DeviceProfileMap{};
    world.state->activeDeviceID = std::nullopt;
    world.state->lastUsedDeviceID = std::nullopt;
    // The first-run look: a desktop that tells which application is in use, and no rules.
    world.state->editedApplicationID = std::nullopt;
    world.state->applicationRules = ApplicationRules{};
    world.state->pauseInFullScreen = false;
    world.state->noteApplicationInForce(std::nullopt);
    world.state->noteApplicationTracking(
        {TrackerStatus::Integration::x11, TrackerStatus::State::tracking, {}, {}});
    if (QQuickWindow* window = settings.window()) {
        window->resize(SettingsWindowController::defaultWidth,
                       height > 0 ? height : SettingsWindowController::defaultHeight);
    }
    // Each state starts on a page made anew, as a visit from another page makes it.
    if (settings.viewModel()->selected() == tab) {
        const SettingsTab other =
            tab == SettingsTab::general ? SettingsTab::about : SettingsTab::general;
        settings.viewModel()->selectPage(other);
        QCoreApplication::processEvents();
    }
    settings.viewModel()->selectPage(tab);
    QCoreApplication::processEvents();
    // The page replaced goes now, as it would when the event loop next turns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (apply) apply(world, settings);
    QCoreApplication::processEvents();
    // The picture shows the whole page: the window grows by what runs past it. Positioners
    // work out their height when polished, which the turn of the event loop above may or may
    // not have brought (a page whose details were just opened measured short on a busy
    // machine): a grab polishes every item first, so the page is measured as it is drawn.
    QQuickWindow* window = settings.window();
    if (window) (void)window->grabWindow();
    QQuickItem* loader = window ? findItem(window->contentItem(), QStringLiteral("page")) : nullptr;
    auto* page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    const double full = page ? page->property("fullHeight").toDouble() : 0.0;
    if (page != nullptr && full > page->height() + 0.5) {
        window->resize(window->width(),
                       window->height() + static_cast<int>(std::ceil(full - page->height())));
        QCoreApplication::processEvents();
    }
}

QString PageState::fileName(const QString& look) const {
    QString file = QStringLiteral("settings-") + qstring(rawValue(tab));
    if (*name != '\0') file += QLatin1Char('-') + QLatin1String(name);
    return file + QLatin1Char('-') + look + QStringLiteral(".png");
}

}  // namespace corvel
