#include "desktop/DesktopPlatform.h"

namespace corvel::desktop {

DesktopPlatform::DesktopPlatform(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setApplicationName(QStringLiteral("Corvel"));
    QApplication::setOrganizationName(QStringLiteral("Corvel"));
    // The program lives in the tray: closing the settings window only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    LinuxBackend::Config config;
    config.pixelsPerNotch = LinuxBackend::pixelsPerNotchSetting(userDefaults_);
    input_ = std::make_unique<LinuxBackend>(runLoop_, clock_, screens_, watcher_, fileSystem_,
                                            std::move(config));
}

DesktopPlatform::~DesktopPlatform() = default;

PlatformServices DesktopPlatform::services() {
    return {clock_,
            runLoop_,
            fileSystem_,
            userDefaults_,
            input_->loginItems(),
            languages_,
            input_->accessibility(),
            input_->events(),
            workspace_,
            feedback_,
            screens_,
            input_->hid(),
            notifications_,
            input_->desktopActions(),
            input_->settingsLocations(),
            bundle_,
            motion_,
            fileSaver_};
}

int DesktopPlatform::run() {
    return QApplication::exec();
}

void DesktopPlatform::quit() {
    QApplication::quit();
}

std::unique_ptr<DesktopPlatform> makePlatform(int& argc, char** argv) {
    return std::make_unique<DesktopPlatform>(argc, argv);
}

}  // namespace corvel::desktop
