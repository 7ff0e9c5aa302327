// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QApplication>

#include "backends/linux/LinuxBackend.h"
#include "backends/linux/LinuxPermissionGuide.h"
#include "backends/linux/SignalWatch.h"
#include "backends/posix/CoalescingFileSaver.h"
#include "backends/posix/EnvironmentLanguages.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/SteadyClock.h"
#include "backends/qt/QtApplicationEvents.h"
#include "backends/qt/QtBundleInfo.h"
#include "backends/qt/QtDescriptorWatcher.h"
#include "backends/qt/QtFeedback.h"
#include "backends/qt/QtMotionPreferences.h"
#include "backends/qt/QtRunLoop.h"
#include "backends/qt/QtScreens.h"
#include "backends/qt/QtUserDefaults.h"
#include "backends/qt/QtWorkspace.h"
#include "backends/session/SessionApplicationTracker.h"
#include "backends/session/SessionBusService.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/Signal.h"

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

    // Corvel's service on the session bus and the desktop's door to the application in use:
    // only for the one running copy, since a desktop's integration (KWin's script) is one per
    // session. Made by services() at the latest.
    void startSession();
    // That service once started (by startSession), to hand it what the program answers.
    SessionBusService* busService() { return busService_.get(); }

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
    // Corvel's service on the session bus, and which application is in use.
    std::unique_ptr<SessionBusService> busService_;
    std::unique_ptr<SessionApplicationTracker> applications_;
    Subscription applicationsChanged_;
    std::optional<TrackedApplication> recordedApplication_;
};

// Creates the QApplication and every service of the desktop.
std::unique_ptr<DesktopPlatform> makePlatform(int& argc, char** argv,
                                              std::optional<std::filesystem::path> settingsFolder);

}  // namespace corvel::desktop
