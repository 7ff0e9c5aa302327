#include "ui/screenshots/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>

#include "ui/SimulatedUi.h"
#include "ui/UiEngine.h"
#include "ui/screenshots/PageState.h"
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

}  // namespace

QStringList Screenshots::renderAll(const QString& directory, QString* error) {
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("Could not create ") + directory;
        return {};
    }
    QStringList written;
    for (const Variant& variant : variants) {
        SimulatedUi world;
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
        for (const PageState& page : PageState::all()) {
            page.show(world, settings);
            const QString path = dir.filePath(page.fileName(QLatin1String(variant.suffix)));
            if (!save(*window, path, error)) return {};
            written << path;
        }
        window->hide();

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
