// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopPlatform.h"

#include "backends/linux/PixelsPerNotchSetting.h"
#include "backends/posix/XdgSettingsFolder.h"
#include "desktop/TrayProbe.h"
#include "platform/Log.h"

namespace corvel::desktop {

namespace {

std::unique_ptr<QtUserDefaults> preferencesIn(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return std::make_unique<QtUserDefaults>();
    return std::make_unique<QtUserDefaults>(
        QString::fromStdString((*folder / XdgSettingsFolder::preferencesFileName).string()));
}

}  // namespace

DesktopPlatform::DesktopPlatform(int& argc, char** argv,
                                 std::optional<std::filesystem::path> settingsFolder)
    : application_(argc, argv),
      fileSystem_(std::nullopt, settingsFolder),
      userDefaultsStore_(preferencesIn(settingsFolder)) {
    QApplication::setApplicationName(QStringLiteral("Corvel"));
    QApplication::setOrganizationName(QStringLiteral("Corvel"));
    // The program lives in the tray: closing the settings window only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    LinuxBackend::Config config;
    config.pixelsPerNotch = PixelsPerNotchSetting::read(userDefaults_);
    config.trayHost = &TrayProbe::now;
    backend_ = std::make_unique<LinuxBackend>(
        LinuxBackend::MainLoop{runLoop_, watcher_, clock_, workspace_, feedback_, fileSystem_},
        std::move(config));
    mirrorScreens();
    screensChanged_ = screens_.changed().subscribe([this] { mirrorScreens(); });
    // Ctrl+C, a polite kill and the closing of the terminal it was started from quit the way
    // the tray's Quit does: the recording and the settings are written out, the mice let go.
    quitSignals_ =
        std::make_unique<SignalWatch>(watcher_, std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP},
                                      [](int) { QApplication::quit(); });
}

void DesktopPlatform::startSession() {
    if (applications_) return;
    busService_ = std::make_unique<SessionBusService>(QDBusConnection::sessionBus());
    const Status serving = busService_->start();
    if (!serving.ok())
        Log::line("Corvel cannot offer its service on the session bus: " + serving.error);
    applications_ = std::make_unique<SessionApplicationTracker>(
        runLoop_, watcher_, serving.ok() ? busService_.get() : nullptr,
        DesktopEntryIndex::forSession(),
        SessionApplicationTracker::Environment::fromSession(fileSystem_.resourcesDirectory()));
    // A recording says which application was in use, so that its rules apply when it is
    // replayed.
    applicationsChanged_ = applications_->changed().subscribe([this] {
        const auto& application = applications_->application();
        if (application == recordedApplication_) return;
        recordedApplication_ = application;
        backend_->recordApplication(application);
    });
}

DesktopPlatform::~DesktopPlatform() {
    backend_->stop();
    // The desktop's integrations say goodbye while the bus is still there.
    applicationsChanged_.cancel();
    applications_.reset();
    busService_.reset();
}

void DesktopPlatform::mirrorScreens() {
    const auto screens = screens_.screens();
    backend_->setScreens({screens.begin(), screens.end()}, screens_.mainIndex());
}

PlatformServices DesktopPlatform::services() {
    startSession();
    return {clock_,
            runLoop_,
            fileSystem_,
            userDefaults_,
            backend_->loginItems(),
            languages_,
            backend_->accessibility(),
            workspace_,
            feedback_,
            screens_,
            backend_->hid(),
            notifications_,
            backend_->settingsLocations(),
            bundle_,
            motion_,
            fileSaver_,
            backend_->inputLoop(),
            permissionGuide_,
            backend_->setupCheck(),
            *applications_,
            *busService_,
            Wording::linuxDesktop,
            ProfileDefaults::linuxDesktop()};
}

int DesktopPlatform::run() {
    return QApplication::exec();
}

void DesktopPlatform::quit() {
    QApplication::quit();
}

std::unique_ptr<DesktopPlatform> makePlatform(int& argc, char** argv,
                                              std::optional<std::filesystem::path> settingsFolder) {
    return std::make_unique<DesktopPlatform>(argc, argv, std::move(settingsFolder));
}

}  // namespace corvel::desktop
