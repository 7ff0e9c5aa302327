// The desktop program `corvel`: the tray icon, the quick controls and the settings window on Qt,
// the program's spine behind them, the Linux input back end under it. Starting it again while it
// runs brings its settings window forward.
//   corvel --screenshots DIR   renders the interface's pictures instead
//   corvel --record FILE       also writes what the mice send, for corvel-replay
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/CorvelApp.h"
#include "core/appearance/AppAppearance.h"
#include "desktop/DesktopPlatform.h"
#include "platform/Log.h"
#include "platform/linux/LogWriter.h"
#include "platform/linux/SignalWatch.h"
#include "platform/qt/QtSingleInstance.h"
#include "ui/UiEngine.h"
#include "ui/menubar/StatusBarController.h"
#include "ui/screenshots/Screenshots.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/theme/CorvelMark.h"

namespace {

constexpr const char* usage =
    "usage: corvel [--record FILE] [--screenshots DIR]\n"
    "  --record FILE      also write what the mice send to FILE, in the format corvel-replay\n"
    "                     reads (attach it to a bug report)\n"
    "  --screenshots DIR  render the interface's pictures to DIR instead of running\n";

struct Arguments {
    std::optional<std::string> screenshots;
    std::optional<std::string> record;
    bool help = false;
    std::string error;
};

// Corvel's own options; anything else is left to Qt (which takes its own, such as -platform).
Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<std::string>* target = nullptr;
        if (arg == "--screenshots") target = &arguments.screenshots;
        if (arg == "--record") target = &arguments.record;
        if (arg == "--help" || arg == "-h") arguments.help = true;
        if (!target) continue;
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            arguments.error = std::string(arg) + " needs a value";
            return arguments;
        }
        *target = argv[++i];
    }
    return arguments;
}

int renderScreenshots(int argc, char** argv, const std::string& directory) {
    // Pictures never need a display, and look the same on every machine.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    QApplication application(argc, argv);
    QString error;
    const QStringList written = corvel::Screenshots::renderAll(
        QString::fromStdString(directory), &error, corvel::Wording::linuxDesktop);
    if (written.isEmpty()) {
        std::fprintf(stderr, "corvel: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Wrote %lld pictures to %s\n", static_cast<long long>(written.size()),
                directory.c_str());
    return 0;
}

// The log sink for as long as the writer lives.
struct LogWriterInstalled {
    explicit LogWriterInstalled(corvel::LogWriter& writer)
        : previous(corvel::Log::setSink([&writer](std::string_view line) { writer.write(line); })) {
    }
    ~LogWriterInstalled() { corvel::Log::setSink(std::move(previous)); }
    LogWriterInstalled(const LogWriterInstalled&) = delete;
    LogWriterInstalled& operator=(const LogWriterInstalled&) = delete;
    corvel::Log::Sink previous;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace corvel;
    const Arguments arguments = parseArguments(argc, argv);
    if (arguments.help) return std::fputs(usage, stdout), 0;
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "corvel: %s\n%s", arguments.error.c_str(), usage);
        return 2;
    }
    if (arguments.screenshots) return renderScreenshots(argc, argv, *arguments.screenshots);

    // Before any thread starts, so that every thread leaves these signals to their loops.
    SignalWatch::blockForWatching();
    // Diagnostics are written by a thread of their own: a blocked output never holds up a loop.
    LogWriter logWriter;
    const LogWriterInstalled logging(logWriter);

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
    if (arguments.record) {
        if (const Status recording = platform->backend().startRecording(*arguments.record);
            !recording.ok()) {
            std::fprintf(stderr, "corvel: cannot record to %s: %s\n", arguments.record->c_str(),
                         recording.error.c_str());
            return 1;
        }
    }
    platform->startInput();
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
    if (statusBar) {
        statusBar->installMenuCommands(app.delegate().weak_from_this());
        // Without a tray the window is the program's only visible part: it comes up at once.
        if (!statusBar->hasTrayIcon()) {
            statusBar->settingsWindow().keepWithoutTray([&platform] { platform->quit(); });
            statusBar->presentSettingsWindow(std::nullopt);
        }
    }
    instance.onReopen = [&app] { app.reopen(); };
    const int status = platform->run();
    app.terminate();
    // The tap's last stop has run on the input loop; what is left of the input path goes
    // with the program on this thread.
    platform->stopInput();
    return status;
}
