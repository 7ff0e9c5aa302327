// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"
#include "platform/ApplicationTracker.h"
#include "platform/BundleInfo.h"
#include "platform/Clock.h"
#include "platform/ControlService.h"
#include "platform/Feedback.h"
#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/HidManager.h"
#include "platform/InputLoop.h"
#include "platform/LoginItems.h"
#include "platform/MotionPreferences.h"
#include "platform/NotificationCenter.h"
#include "platform/PermissionGuide.h"
#include "platform/PreferredLanguages.h"
#include "platform/ProfileDefaults.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/SettingsLocations.h"
#include "platform/SetupCheck.h"
#include "platform/UserDefaults.h"
#include "platform/Wording.h"
#include "platform/Workspace.h"

namespace corvel {

// Every platform service the program uses, chosen once by the back end that starts it (the
// simulated platform in tests and the replay tool: SimPlatform::services()). The input path's
// own services (the tap, posting, desktop actions) belong to the input loop.
struct PlatformServices {
    Clock& clock;
    RunLoop& runLoop;
    FileSystem& fileSystem;
    UserDefaults& userDefaults;
    LoginItems& loginItems;
    PreferredLanguages& languages;
    Accessibility& accessibility;
    Workspace& workspace;
    Feedback& feedback;
    Screens& screens;
    HidService& hid;
    NotificationCenter& notifications;
    SettingsLocations& settingsLocations;
    BundleInfo& bundle;
    MotionPreferences& motion;
    FileSaver& fileSaver;
    // Where the input path runs, and its own services.
    InputLoop& inputLoop;
    PermissionGuide& permissionGuide;
    // What stands between the user and a working program, where the user sets it up by hand.
    SetupCheck& setupCheck;
    // Which application the user works in, and what the program publishes to the session.
    ApplicationTracker& applications;
    ControlService& control;
    // Whose words the interface uses for what belongs to the system.
    Wording wording = Wording::standard;
    // Where a new mouse profile starts.
    ProfileDefaults profileDefaults{};
};

}  // namespace corvel
