#pragma once

#include <memory>

#include <QApplication>

#include "app/desktop/NoInputBackend.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/posix/EnvironmentLanguages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/SteadyClock.h"
#include "platform/qt/QtApplicationEvents.h"
#include "platform/qt/QtBundleInfo.h"
#include "platform/qt/QtFeedback.h"
#include "platform/qt/QtMotionPreferences.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtUserDefaults.h"
#include "platform/qt/QtWorkspace.h"

namespace corvel::desktop {

// The desktop back end: the Qt application and its event loop, the Qt and POSIX services, and
// the input services (for now the stand-in without input).
class DesktopPlatform final : public Platform {
  public:
    DesktopPlatform(int& argc, char** argv);
    ~DesktopPlatform() override;

    PlatformServices services() override;
    int run() override;
    void quit() override;

    QtRunLoop& runLoop() { return runLoop_; }

  private:
    QApplication application_;
    SteadyClock clock_;
    QtRunLoop runLoop_;
    PosixFileSystem fileSystem_;
    QtUserDefaults userDefaults_;
    EnvironmentLanguages languages_;
    NoInputBackend input_;
    QtWorkspace workspace_;
    QtFeedback feedback_;
    QtScreens screens_{runLoop_};
    NotificationCenter notifications_;
    QtApplicationEvents applicationEvents_{notifications_};
    QtBundleInfo bundle_;
    QtMotionPreferences motion_;
};

// Creates the QApplication and every service of the desktop.
std::unique_ptr<Platform> makePlatform(int& argc, char** argv);

}  // namespace corvel::desktop
