// The desktop program `corvel`: the tray icon, the quick controls and the settings window on Qt,
// the program's spine behind them. Starting it again while it runs brings its settings window
// forward. `corvel --screenshots DIR` renders the interface's pictures instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/CorvelApp.h"
#include "app/desktop/DesktopPlatform.h"
#include "core/appearance/AppAppearance.h"
#include "platform/Log.h"
#include "platform/qt/QtSingleInstance.h"
#include "ui/UiEngine.h"
#include "ui/menubar/StatusBarController.h"
#include "ui/screenshots/Screenshots.h"
#include "ui/theme/CorvelMark.h"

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
    QtSingleInstance instance;
    switch (instance.claim()) {
        case QtSingleInstance::Role::primary:
            break;
        case QtSingleInstance::Role::secondary:
            Log::line("Corvel is already running: its settings window comes forward.");
            return 0;
        case QtSingleInstance::Role::busy:
            Log::line("Corvel is already running but does not answer.");
            return 1;
    }
    // The program's icon: the logo, drawn from the same mark as the tray image.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(CorvelMark::logoImage(256))));
    PlatformServices services = platform->services();
    AppAppearance appearance(services.userDefaults);
    std::unique_ptr<UiEngine> ui;
    std::shared_ptr<StatusBarController> statusBar;

    CorvelApp::Options options;
    options.registerShared = true;
    options.makeStatusBar =
        [&](const AppContext& context) -> std::shared_ptr<StatusBarControlling> {
        ui = std::make_unique<UiEngine>(UiContext{context.services, context.language, context.l10n,
                                                  context.state, context.permissions, appearance});
        statusBar = std::make_shared<StatusBarController>(*ui, [&platform] { platform->quit(); });
        return statusBar;
    };
    CorvelApp app(services, std::move(options));
    app.launch();
    if (statusBar) statusBar->installMenuCommands(app.delegate().weak_from_this());
    instance.onReopen = [&app] { app.reopen(); };
    const int status = platform->run();
    app.terminate();
    return status;
}
