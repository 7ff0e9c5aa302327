#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QApplication>

#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/Signal.h"
#include "platform/linux/LinuxBackend.h"
#include "platform/linux/LinuxPermissionGuide.h"
#include "platform/linux/SignalWatch.h"
#include "platform/posix/CoalescingFileSaver.h"
#include "platform/posix/EnvironmentLanguages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/SteadyClock.h"
#include "platform/qt/QtApplicationEvents.h"
#include "platform/qt/QtBundleInfo.h"
#include "platform/qt/QtDescriptorWatcher.h"
#include "platform/qt/QtFeedback.h"
#include "platform/qt/QtMotionPreferences.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtUserDefaults.h"
#include "platform/qt/QtWorkspace.h"

namespace corvel::desktop {

// The desktop back end: the Qt application and its event loop (the main loop), the Qt and
// POSIX services, and the Linux services, whose input path runs on a loop of its own.
class DesktopPlatform final : public Platform {
  public:
    // `settingsFolder`: where the settings file and the preferences are kept (none without a
    // home: the settings are then not saved, the preferences stay in Qt's native place).
    DesktopPlatform(int& argc, char** argv, std::optional<std::filesystem::path> settingsFolder);
    ~DesktopPlatform() override;

    PlatformServices services() override;
    int run() override;
    void quit() override;

    // The input loop's thread: started once what it needs is set up (a recording), and ended
    // after the program's termination, before anything of the input path is let go of.
    void startInput() { backend_->start(); }
    void stopInput() { backend_->stop(); }

    LinuxBackend& backend() { return *backend_; }

  private:
    void mirrorScreens();

    QApplication application_;
    SteadyClock clock_;
    QtRunLoop runLoop_;
    PosixFileSystem fileSystem_;
    std::unique_ptr<QtUserDefaults> userDefaultsStore_;
    QtUserDefaults& userDefaults_ = *userDefaultsStore_;
    EnvironmentLanguages languages_;
    QtWorkspace workspace_;
    QtFeedback feedback_;
    QtScreens screens_{runLoop_};
    QtDescriptorWatcher watcher_;
    std::unique_ptr<LinuxBackend> backend_;  // needs the loop, clock, watcher and the rest
    Subscription screensChanged_;
    std::unique_ptr<SignalWatch> quitSignals_;
    NotificationCenter notifications_;
    QtApplicationEvents applicationEvents_{notifications_};
    QtBundleInfo bundle_;
    QtMotionPreferences motion_;
    CoalescingFileSaver fileSaver_{runLoop_, clock_, fileSystem_};  // settings off the loop
    LinuxPermissionGuide permissionGuide_{fileSystem_};
};

// Creates the QApplication and every service of the desktop.
std::unique_ptr<DesktopPlatform> makePlatform(int& argc, char** argv,
                                              std::optional<std::filesystem::path> settingsFolder);

}  // namespace corvel::desktop
