// The desktop program `corvel`: the tray icon and the settings window on Qt, the program's
// spine behind them. `corvel --screenshots DIR` renders the interface's pictures instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>

#include "app/AppDelegate.h"
#include "app/desktop/DesktopPlatform.h"
#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/StatusBarController.h"
#include "ui/screenshots/Screenshots.h"

namespace {

std::optional<std::string> screenshotsDirectory(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0) {
            if (i + 1 < argc) return std::string(argv[i + 1]);
            return std::string();
        }
    }
    return std::nullopt;
}

int renderScreenshots(int argc, char** argv, const std::string& directory) {
    if (directory.empty()) {
        std::fprintf(stderr, "usage: corvel --screenshots DIR\n");
        return 2;
    }
    // Pictures never need a display, and look the same on every machine.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    QApplication application(argc, argv);
    QString error;
    const QStringList written =
        corvel::Screenshots::renderAll(QString::fromStdString(directory), &error);
    if (written.isEmpty()) {
        std::fprintf(stderr, "corvel: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Wrote %lld pictures to %s\n", static_cast<long long>(written.size()),
                directory.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvel;
    if (auto directory = screenshotsDirectory(argc, argv)) {
        return renderScreenshots(argc, argv, *directory);
    }

    auto platform = desktop::makePlatform(argc, argv);
    PlatformServices services = platform->services();
    AppLanguage& language = AppLanguage::shared(&services.userDefaults);
    const L10n& l10n =
        L10n::shared(&services.languages, TranslationTables::load(services.fileSystem));
    AppAppearance appearance(services.userDefaults);

    std::unique_ptr<UiEngine> ui;
    auto makeState = [&services, &l10n] {
        return AppState::createShared(std::make_unique<PersistenceManager>(services.fileSystem),
                                      services.loginItems, l10n);
    };
    auto makeStatusBar =
        [&](const std::shared_ptr<AppState>& state,
            PermissionsManager& permissions) -> std::shared_ptr<StatusBarControlling> {
        ui = std::make_unique<UiEngine>(
            UiContext{services, language, l10n, state, permissions, appearance});
        return std::make_shared<StatusBarController>(*ui, [&platform] { platform->quit(); });
    };
    auto delegate = std::make_shared<AppDelegate>(services, l10n, makeState, makeStatusBar);
    delegate->applicationDidFinishLaunching();
    const int status = platform->run();
    delegate->applicationWillTerminate();
    return status;
}
