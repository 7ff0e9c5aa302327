#include "ui/screenshots/Screenshots.h"

#include <functional>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>

#include "app/SettingsTab.h"
#include "ui/SimulatedUi.h"
#include "ui/UiEngine.h"
#include "ui/settings/ButtonsSettingsViewModel.h"
#include "ui/settings/GesturesSettingsViewModel.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"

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

void editProfile(SimulatedUi& world, const std::function<void(DeviceProfile&)>& edit) {
    DeviceProfile profile = world.state->getActiveProfile();
    edit(profile);
    world.state->updateProfile(profile, world.state->activeDeviceID.get().value_or(""));
}

template <class Model>
Model& pageModel(SettingsWindowController& settings, const char* tab) {
    return *qobject_cast<Model*>(settings.viewModel()->pageModel(QString::fromLatin1(tab)));
}

}  // namespace

QQuickWindow* Screenshots::showPageState(const PageState& state, SimulatedUi& world,
                                         SettingsWindowController& settings) {
    const std::string name = state.name;
    if (name == "scrolling-paused") {
        // Paused, with a mouse of its own whose profile differs from the defaults.
        world.state->devices = {MouseDevice{"usb-1", "Contour Wireless Mouse", 0x1234, 0x0042,
                                            "USB"}};
        world.state->applyToAllNonAppleMice = false;
        world.state->activeDeviceID = std::string("usb-1");
        world.state->isEnabled = false;
        editProfile(world, [](DeviceProfile& p) {
            p.scrollPreset = ScrollPreset::extreme;
            p.scrollPresetStrength = 1.45;
            p.smoothness = 0.3;
            p.invertScrollDirection = false;
        });
    } else if (name == "gestures-pan-tuning") {
        editProfile(world, [](DeviceProfile& p) {
            p.gestureButtonNumbers = {2, 4, 7};
            p.gestureActionsByButton[4] = ButtonGestureActions::standardSwipeSet();
            p.gestureActionsByButton[4].swipeUpAction = GestureAction::showDesktop;
        });
    } else if (name == "gestures-no-buttons") {
        editProfile(world, [](DeviceProfile& p) { p.gestureButtonNumbers.clear(); });
    } else if (name == "gestures-off") {
        editProfile(world, [](DeviceProfile& p) { p.gesturesEnabled = false; });
    } else if (name == "buttons-recording") {
        editProfile(world, [](DeviceProfile& p) {
            p.button3Action = ButtonAction::customShortcut;
            p.buttonShortcuts[3] = MouseShortcut{40, 0x60000, "⌃⇧K"};
            p.button5Action = ButtonAction::customShortcut;
        });
    }
    settings.present(std::nullopt);
    QQuickWindow* window = settings.window();
    if (window == nullptr) return nullptr;
    window->resize(window->width(), pageStateHeight);
    settings.viewModel()->selectTab(QString::fromLatin1(state.tab));
    // What a page resets when it appears is set once it shows.
    if (name == "gestures-pan-tuning") {
        auto& gestures = pageModel<GesturesSettingsViewModel>(settings, state.tab);
        gestures.setSelectedButton(4);
        gestures.setShowPanTuning(true);
    } else if (name == "buttons-recording") {
        pageModel<ButtonsSettingsViewModel>(settings, state.tab).toggleRecording(5);
    }
    return window;
}

QStringList Screenshots::renderAll(const QString& directory, QString* error) {
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("Could not create ") + directory;
        return {};
    }
    QStringList written;
    for (const Variant& variant : variants) {
        SimulatedUi world;
        // The first-run look: the permission is still missing.
        world.platform.accessibility.trusted = false;
        world.language.choice = variant.language;
        world.appearance.choice = variant.appearance;
        UiEngine ui(world.context());

        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        QQuickWindow* window = settings.window();
        if (window == nullptr) {
            if (error) *error = QStringLiteral("The settings window could not be created");
            return {};
        }
        for (const auto& tab : settingsTabs) {
            settings.viewModel()->selectTab(QString::fromUtf8(
                tab.rawValue.data(), static_cast<qsizetype>(tab.rawValue.size())));
            const QString path = dir.filePath(
                QStringLiteral("settings-%1-%2.png")
                    .arg(QString::fromUtf8(tab.rawValue.data(),
                                           static_cast<qsizetype>(tab.rawValue.size())),
                         QLatin1String(variant.suffix)));
            if (!save(*window, path, error)) return {};
            written << path;
        }
        window->hide();

        for (const PageState& state : pageStates) {
            SimulatedUi stateWorld;
            stateWorld.platform.accessibility.trusted = false;
            stateWorld.language.choice = variant.language;
            stateWorld.appearance.choice = variant.appearance;
            UiEngine stateUi(stateWorld.context());
            SettingsWindowController stateSettings(stateUi);
            QQuickWindow* stateWindow = showPageState(state, stateWorld, stateSettings);
            const QString path = dir.filePath(QStringLiteral("settings-%1-%2.png")
                                                  .arg(QLatin1String(state.name),
                                                       QLatin1String(variant.suffix)));
            if (stateWindow == nullptr || !save(*stateWindow, path, error)) {
                if (error && error->isEmpty()) *error = QStringLiteral("Could not show ") + path;
                return {};
            }
            written << path;
        }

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
