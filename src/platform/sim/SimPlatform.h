#pragma once

#include "platform/ImmediateFileSaver.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"

#include "platform/InlineInputLoop.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimBundleInfo.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktopActions.h"
#include "platform/sim/SimEventServices.h"
#include "platform/sim/SimFeedback.h"
#include "platform/sim/SimFileSystem.h"
#include "platform/sim/SimHidService.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimMotionPreferences.h"
#include "platform/sim/SimPermissionGuide.h"
#include "platform/sim/SimPreferredLanguages.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimSettingsLocations.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWorkspace.h"

namespace corvel {

// One simulated world: every platform service, deterministic and inspectable. Tests and the
// replay tool build one of these and hand its services to the objects under test.
struct SimPlatform final : Platform {
    SimClock clock;
    SimRunLoop runLoop{clock};
    SimScreens screens{clock, runLoop};
    SimFileSystem fileSystem;
    SimUserDefaults userDefaults;
    SimLoginItems loginItems;
    SimPreferredLanguages languages;
    SimAccessibility accessibility;
    SimEventServices events{clock, runLoop, accessibility};
    SimWorkspace workspace;
    SimFeedback feedback;
    SimHidService hid{runLoop};
    NotificationCenter notifications;
    SimDesktopActions desktopActions{workspace};
    SimSettingsLocations settingsLocations{workspace};
    SimBundleInfo bundle;
    SimMotionPreferences motion;
    ImmediateFileSaver fileSaver{fileSystem};  // every save written at once
    InlineInputLoop inputLoop{
        {events, clock, runLoop, screens, accessibility, workspace, feedback, desktopActions}};
    SimPermissionGuide permissionGuide;
    // The interface's own words, unless a picture of a desktop's is wanted.
    Wording wording = Wording::standard;

    PlatformServices services() override {
        return {clock,     runLoop,       fileSystem,        userDefaults, loginItems,
                languages, accessibility, workspace,         feedback,     screens,
                hid,       notifications, settingsLocations, bundle,       motion,
                fileSaver, inputLoop,     permissionGuide,   wording};
    }

    // The simulated world has no main loop of its own: whoever drives it advances the clock.
    // run() only does the work that is due now.
    int run() override {
        runLoop.runPending();
        return 0;
    }
    void quit() override {}
};

}  // namespace corvel
