// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenshots/Screenshots.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

#include "ui/QtText.h"
#include "ui/UiEngine.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/menubar/TrayMark.h"
#include "ui/screenshots/PageState.h"
#include "ui/settings/SettingsPages.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

struct Variant {
    const char* appearance;  // stored appearance choice
    LanguageChoice language;
    const char* suffix;
};

constexpr Variant variants[] = {
    {"light", LanguageChoice::english, "light-en"},
    {"dark", LanguageChoice::english, "dark-en"},
    {"light", LanguageChoice::spanish, "light-es"},
    {"dark", LanguageChoice::spanish, "dark-es"},
};

bool save(QQuickWindow& window, const QString& path, QString* error) {
    QCoreApplication::processEvents();
    const QImage image = window.grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        if (error) *error = QStringLiteral("Could not write ") + path;
        return false;
    }
    return true;
}

QQuickItem* findItem(QQuickItem* item, const char* objectName) {
    if (item->objectName() == QLatin1String(objectName)) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) return found;
    }
    return nullptr;
}

// The tray icon on a panel of `background`, at twice the size: as an XEmbed tray shows it (the
// variant chosen from the panel), active then paused, and as a StatusNotifierItem host that
// shows our pixels does (the outlined mark), active then paused.
QImage trayPanel(const QColor& background) {
    constexpr int scale = 2;
    QImage image(200 * scale, 32 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    TrayMark::Surroundings around;
    around.panelBackground = background;
    const TrayMark::Variant chosen = TrayMark::choose(around, QPalette());
    QPainter painter(&image);
    const TrayMark::Variant shown[] = {chosen, chosen, TrayMark::Variant::outlined,
                                       TrayMark::Variant::outlined};
    for (int i = 0; i < 4; ++i) {
        painter.drawImage(QPointF((16 + i * 40 + (i >= 2 ? 20 : 0)) * scale, 6 * scale),
                          TrayMark::image(shown[i], i % 2 == 1, 20 * scale));
    }
    return image;
}

// Opens the permissions guide the way its page's button does and pictures its window.
bool saveGuide(SettingsWindowController& settings, const QString& path, QString* error) {
    settings.viewModel()->selectPage(SettingsTab::permissions);
    QCoreApplication::processEvents();
    SettingsPages* pages = settings.pages();
    if (pages == nullptr) {
        if (error) *error = QStringLiteral("The Permissions page could not be shown");
        return false;
    }
    pages->permissions.openAccessibilitySettings();
    QCoreApplication::processEvents();
    auto* guide = settings.window()->findChild<QQuickWindow*>(QStringLiteral("permissionsGuide"));
    if (guide == nullptr) {
        if (error) *error = QStringLiteral("The permissions guide could not be shown");
        return false;
    }
    const bool saved = save(*guide, path, error);
    guide->hide();
    return saved;
}

// The window at its minimum size on the Overview, as it opens, in the state of a desktop with a
// tray or without one (its banner above the page).
bool saveMinimumSize(SimulatedUi& world, SettingsWindowController& settings, bool trayMissing,
                     const QString& path, QString* error) {
    PageState{SettingsTab::general, "", {}, 0}.show(world, settings);
    if (trayMissing) settings.keepWithoutTray([] {});
    QQuickWindow* window = settings.window();
    window->resize(SettingsWindowController::minimumWidth, SettingsWindowController::minimumHeight);
    const bool saved = save(*window, path, error);
    settings.keepWithoutTray(nullptr);
    return saved;
}

// The window in a tiling compositor's narrow tile, 640 × 720, on the Preferences page: the
// sidebar folded to its symbols, the page whole.
bool saveNarrow(SimulatedUi& world, SettingsWindowController& settings, const PageState& state,
                const QString& path, QString* error) {
    state.show(world, settings);
    QQuickWindow* window = settings.window();
    window->resize(640, 720);
    return save(*window, path, error);
}

}  // namespace

QQuickWindow* Screenshots::showQuickControls(SimulatedUi& world, QuickControlsPopover& popover,
                                             std::string_view state) {
    AppState& app = *world.state;
    world.platform.accessibility.trusted = state != "setup";
    world.permissions.checkPermissions();
    app.isEnabled = state != "paused";
    app.isEventTapRunning = state != "setup";
    const bool perMouse = state == "choose-mouse" || state == "mouse" || state == "menu";
    app.devices =
        perMouse
            ? std::vector<MouseDevice>{{"mouse-a", "Trackman Marble", 0x046D, 1, "USB", true},
                                       {"mouse-b", "Pebble Mouse 2", 0x046D, 2, "Bluetooth", true}}
            : std::vector<MouseDevice>{};
    app.applyToAllNonAppleMice = !perMouse;
    app.activeDeviceID =
        state == "choose-mouse" ? std::nullopt : std::optional<std::string>("mouse-b");
    DeviceProfileMap profiles;
    if (state == "precise" || state == "fluid") {
        DeviceProfile feel;
        feel.scrollPreset = state == "precise" ? ScrollPreset::balanced : ScrollPreset::extreme;
        profiles.emplace(AppSettings::sharedProfileKey, feel);
    }
    app.deviceProfiles = std::move(profiles);
    // Where the system says which mouse is in use, the menu marks it.
    app.lastUsedDeviceID = perMouse ? std::optional<std::string>("mouse-a") : std::nullopt;
    // The application used before the quick controls opened has a rule of its own.
    app.applicationRules = ApplicationRules{};
    app.noteApplicationInForce(std::nullopt);
    if (state == "application") {
        TrackedApplication terminal;
        terminal.id = "org.gnome.Terminal";
        terminal.name = "Terminal";
        app.addApplicationRule(terminal);
        app.noteApplicationInForce(terminal);
        TrackedApplication own;
        own.id = TrackedApplication::quickControlsID;
        own.isThisProgram = true;
        app.noteApplicationInForce(own);
    }
    popover.show(QRect());
    QQuickWindow* window = popover.window();
    if (window == nullptr) return nullptr;
    QCoreApplication::processEvents();
    if (state == "menu") {
        if (QQuickItem* menu = findItem(window->contentItem(), "mouseMenu")) {
            QMetaObject::invokeMethod(menu, "clicked");
            QCoreApplication::processEvents();
        }
    }
    return window;
}

QStringList Screenshots::renderAll(
    const QString& directory, QString* error, Wording wording,
    const std::vector<std::pair<std::string, SetupReport>>& setupStates) {
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("Could not create ") + directory;
        return {};
    }
    QStringList written;
    for (const auto& [name, colour] : {std::pair{"light", QColor(0xE8, 0xE8, 0xE8)},
                                       std::pair{"dark", QColor(0x22, 0x22, 0x26)}}) {
        const QString path =
            dir.filePath(QStringLiteral("tray-icon-%1-panel.png").arg(QLatin1String(name)));
        if (!trayPanel(colour).save(path, "PNG")) {
            if (error) *error = QStringLiteral("Could not write ") + path;
            return {};
        }
        written << path;
    }
    for (const Variant& variant : variants) {
        SimulatedUi world(wording);
        // Everything pictured at rest: a glide that changed is drawn whole, not mid-sweep.
        world.platform.motion.setReduceMotion(true);
        world.language.choice = variant.language;
        world.appearance.choice = variant.appearance;
        if (!setupStates.empty()) world.platform.setupCheck.report = setupStates.front().second;
        UiEngine ui(world.context());

        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        QQuickWindow* window = settings.window();
        if (window == nullptr) {
            if (error) *error = QStringLiteral("The settings window could not be created");
            return {};
        }
        for (const PageState& page : PageState::all()) {
            page.show(world, settings);
            const QString path = dir.filePath(page.fileName(QLatin1String(variant.suffix)));
            if (!save(*window, path, error)) return {};
            written << path;
        }
        for (const bool trayMissing : {false, true}) {
            const QString path =
                dir.filePath(QStringLiteral("settings-minimum-size%1-%2.png")
                                 .arg(trayMissing ? QStringLiteral("-no-tray") : QString(),
                                      QLatin1String(variant.suffix)));
            if (!saveMinimumSize(world, settings, trayMissing, path, error)) return {};
            written << path;
        }
        {
            const QString path = dir.filePath(
                QStringLiteral("settings-narrow-%1.png").arg(QLatin1String(variant.suffix)));
            if (!saveNarrow(world, settings, PageState{SettingsTab::preferences, "", {}, 0}, path,
                            error))
                return {};
            written << path;
        }
        // The page whose rows hold the most side by side, in a tile.
        for (const PageState& state : PageState::all()) {
            if (state.tab != SettingsTab::applications || std::string_view(state.name) != "rules")
                continue;
            const QString path = dir.filePath(QStringLiteral("settings-narrow-applications-%1.png")
                                                  .arg(QLatin1String(variant.suffix)));
            if (!saveNarrow(world, settings, state, path, error)) return {};
            written << path;
        }
        for (const auto& [name, report] : setupStates) {
            world.platform.setupCheck.report = report;
            // Where nothing stands between the user and the mice, access is granted and the
            // service runs, as the report says.
            const bool accessWorks = std::none_of(report.checks.begin(), report.checks.end(),
                                                  [](const SetupCheckResult& check) {
                                                      return check.status == SetupStatus::failed &&
                                                             check.kind != SetupCheckKind::mice &&
                                                             check.kind != SetupCheckKind::desktop;
                                                  });
            for (const SettingsTab tab : {SettingsTab::permissions, SettingsTab::general}) {
                PageState{tab, "",
                          [accessWorks](SimulatedUi& shown, SettingsWindowController&) {
                              if (!accessWorks) return;
                              shown.platform.accessibility.trusted = true;
                              shown.platform.accessibility.listenEventAccess = true;
                              shown.permissions.checkPermissions();
                              shown.state->isEventTapRunning = true;
                          },
                          0}
                    .show(world, settings);
                const QString path = dir.filePath(
                    QStringLiteral("settings-%1-setup-%2-%3.png")
                        .arg(qstring(rawValue(tab)), qstring(name), QLatin1String(variant.suffix)));
                if (!save(*window, path, error)) return {};
                written << path;
            }
        }
        if (!setupStates.empty()) {
            world.platform.setupCheck.report = setupStates.front().second;
            world.permissions.checkSetup();
        }
        if (world.platform.permissionGuide.page("en")) {
            const QString path = dir.filePath(
                QStringLiteral("permissions-guide-%1.png").arg(QLatin1String(variant.suffix)));
            if (!saveGuide(settings, path, error)) return {};
            written << path;
        }
        window->hide();

        QuickControlsPopover popover(ui, {});
        for (const char* state : quickControlsStates) {
            QQuickWindow* shown = showQuickControls(world, popover, state);
            if (shown == nullptr) {
                if (error) *error = QStringLiteral("The quick controls could not be created");
                return {};
            }
            const QString path =
                dir.filePath(QStringLiteral("quick-controls-%1-%2.png")
                                 .arg(QLatin1String(state), QLatin1String(variant.suffix)));
            if (!save(*shown, path, error)) return {};
            written << path;
        }
        popover.close();

        for (const char* component : components) {
            auto object =
                ui.create(QStringLiteral("ComponentGallery.qml"),
                          {{QStringLiteral("component"), QString::fromLatin1(component)}});
            auto* gallery = qobject_cast<QQuickWindow*>(object.get());
            if (gallery == nullptr) {
                if (error) *error = QStringLiteral("Could not create the gallery of ") + component;
                return {};
            }
            gallery->show();
            const QString path =
                dir.filePath(QStringLiteral("component-%1-%2.png")
                                 .arg(QLatin1String(component), QLatin1String(variant.suffix)));
            if (!save(*gallery, path, error)) return {};
            written << path;
        }
    }
    return written;
}

}  // namespace corvel
