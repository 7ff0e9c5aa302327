// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program `corvel`: the tray icon, the quick controls and the settings window on Qt,
// the program's spine behind them, the Linux input back end under it. Starting it again while it
// runs brings its settings window forward. Its options: desktop/CommandLine.h and `corvel --help`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/CorvelApp.h"
#include "backends/linux/LogWriter.h"
#include "backends/linux/SignalWatch.h"
#include "backends/posix/XdgSettingsFolder.h"
#include "backends/qt/QtSingleInstance.h"
#include "backends/session/SessionBusClient.h"
#include "core/appearance/AppAppearance.h"
#include "desktop/CommandLine.h"
#include "desktop/ControlCommand.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/SettingsCommand.h"
#include "desktop/SetupCheckCommand.h"
#include "models/AppState.h"
#include "platform/BuildVersion.h"
#include "platform/Log.h"
#include "platform/TrackedApplication.h"
#include "ui/UiEngine.h"
#include "ui/menubar/StatusBarController.h"
#include "ui/settings/DesktopFileChooser.h"
#include "ui/theme/CorvelMark.h"

namespace {

// How long a second start waits for a Corvel that is starting to answer (milliseconds).
constexpr int secondStartPatience = 3000;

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
    const desktop::CommandLine arguments =
        desktop::CommandLine::parse(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (arguments.action) {
        case desktop::CommandLine::Action::help:
            std::fputs(desktop::CommandLine::helpText().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case desktop::CommandLine::Action::version:
            std::fputs(
                desktop::CommandLine::versionText(BuildVersion::version(), BuildVersion::build())
                    .c_str(),
                stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case desktop::CommandLine::Action::error:
            std::fprintf(stderr, "corvel: %s\nTry 'corvel --help' for more information.\n",
                         arguments.error.c_str());
            return desktop::CommandLine::usageError;
        case desktop::CommandLine::Action::control: {
            // Only the session bus is needed: no display, no window.
            QCoreApplication application(argc, argv);
            SessionBusClient client(QDBusConnection::sessionBus());
            return desktop::ControlCommand::run(arguments.control, client, stdout, stderr);
        }
        case desktop::CommandLine::Action::check: {
            const auto folder = XdgSettingsFolder::fromEnvironment();
            return desktop::runSetupCheck(arguments.json,
                                          folder ? std::optional(folder->folder()) : std::nullopt);
        }
        case desktop::CommandLine::Action::run:
            break;
    }
    if (arguments.exportTo) {
        return desktop::runSettingsCommand(argc, argv, desktop::SettingsOperation::exportTo,
                                           *arguments.exportTo);
    }
    if (arguments.importFrom) {
        return desktop::runSettingsCommand(argc, argv, desktop::SettingsOperation::importFrom,
                                           *arguments.importFrom);
    }

    // Before any thread starts, so that every thread leaves these signals to their loops.
    SignalWatch::blockForWatching();
    // Diagnostics are written by a thread of their own: a blocked output never holds up a loop.
    LogWriter logWriter;
    const LogWriterInstalled logging(logWriter);

    // The windows are drawn by Qt Quick's software renderer, as the pictures and the tests draw
    // them. The program spends most of a session idle in the tray, and the graphics driver an
    // OpenGL scene loads (over 60 MB with Mesa's llvmpipe) would stay mapped for all of it.
    // QT_QUICK_BACKEND still chooses another renderer.
    if (std::getenv("QT_QUICK_BACKEND") == nullptr)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // What the launch lent for bringing a window forward, before Qt takes it out of the
    // environment.
    const QtSingleInstance::Activation launchedWith = QtSingleInstance::fromEnvironment();
    // Settings of earlier versions move to the one folder before anything reads them.
    auto settingsFolder = XdgSettingsFolder::fromEnvironment();
    if (settingsFolder) {
        for (const std::string& line : settingsFolder->migrateLegacyFolders())
            Log::line(line);
    }
    auto platform = desktop::makePlatform(
        argc, argv, settingsFolder ? std::optional(settingsFolder->folder()) : std::nullopt);
    // The windows' app id: the desktop entry, whose icon and name the desktop shows for them.
    QGuiApplication::setDesktopFileName(
        QString::fromLatin1(TrackedApplication::programID.data(),
                            static_cast<qsizetype>(TrackedApplication::programID.size())));
    QtSingleInstance instance;
    if (instance.claim() == QtSingleInstance::Role::secondary) {
        // The running copy brings its window forward, with what this launch lent for it.
        SessionBusClient client(QDBusConnection::sessionBus());
        const Status handed = client.activate(
            {launchedWith.xdgActivationToken, launchedWith.startupId}, secondStartPatience);
        if (!handed.ok()) {
            Log::line("Corvel is already running but does not answer: " + handed.error);
            return 1;
        }
        // Without a token from the launcher a compositor or window manager may keep the
        // window behind the others: nothing is promised then.
        Log::line(launchedWith.empty()
                      ? "Corvel is already running; without an activation token from the "
                        "launcher its window may not come to the front."
                      : "Corvel is already running: its settings window comes forward.");
        return 0;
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
    platform->startSession();
    // The program's icon: the logo, drawn from the same mark as the tray image.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(CorvelMark::logoImage(256))));
    PlatformServices services = platform->services();
    AppAppearance appearance(services.userDefaults);
    DesktopFileChooser fileChooser;
    std::unique_ptr<UiEngine> ui;
    std::shared_ptr<StatusBarController> statusBar;

    CorvelApp::Options options;
    options.registerShared = true;
    options.makeStatusBar =
        [&](const AppContext& context) -> std::shared_ptr<StatusBarControlling> {
        ui = std::make_unique<UiEngine>(UiContext{context.services, context.language, context.l10n,
                                                  context.state, context.permissions, appearance,
                                                  &fileChooser});
        statusBar = std::make_shared<StatusBarController>(*ui, [&platform] { platform->quit(); });
        return statusBar;
    };
    CorvelApp app(services, std::move(options));
    app.launch();
    // `corvel --export` and `--import` of a later start come in over the session bus.
    if (SessionBusService* bus = platform->busService()) {
        bus->setTransferHandler([&app, &appearance, &services](SessionBusService::Transfer transfer,
                                                               const std::string& file) {
            const std::shared_ptr<AppState> state = app.state();
            if (!state) return Status::failure("Corvel is still starting: try again in a moment.");
            SettingsTransfer settings(*state, app.language(), appearance, services.fileSystem);
            return desktop::transferSettings(settings, transfer, file);
        });
    }
    if (statusBar) {
        statusBar->installMenuCommands(app.delegate().weak_from_this());
        // Without a tray the window is the program's only visible part: it comes up at once.
        statusBar->followTray();
    }
    // A later start of the program, over the session bus.
    if (SessionBusService* bus = platform->busService()) {
        bus->setActivateHandler(
            [&app, &statusBar](const SessionBusService::Activation& activation) {
                if (statusBar) {
                    statusBar->setPendingActivation(
                        {QString::fromUtf8(activation.xdgActivationToken), activation.startupId});
                }
                app.reopen();
            });
    }
    const int status = platform->run();
    // Nothing is exported, imported or brought forward any more once the program ends.
    if (SessionBusService* bus = platform->busService()) {
        bus->setTransferHandler(nullptr);
        bus->setActivateHandler(nullptr);
    }
    app.terminate();
    // The tap's last stop has run on the input loop; what is left of the input path goes
    // with the program on this thread.
    platform->stopInput();
    return status;
}
