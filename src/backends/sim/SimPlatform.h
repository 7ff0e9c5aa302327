// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ImmediateFileSaver.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"

#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimApplicationTracker.h"
#include "backends/sim/SimBundleInfo.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimControlService.h"
#include "backends/sim/SimDesktopActions.h"
#include "backends/sim/SimEventServices.h"
#include "backends/sim/SimFeedback.h"
#include "backends/sim/SimFileSystem.h"
#include "backends/sim/SimHidService.h"
#include "backends/sim/SimLoginItems.h"
#include "backends/sim/SimMotionPreferences.h"
#include "backends/sim/SimPermissionGuide.h"
#include "backends/sim/SimPreferredLanguages.h"
#include "backends/sim/SimRunLoop.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimSettingsLocations.h"
#include "backends/sim/SimSetupCheck.h"
#include "backends/sim/SimUserDefaults.h"
#include "backends/sim/SimWorkspace.h"
#include "platform/InlineInputLoop.h"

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
    SimSetupCheck setupCheck;
    SimApplicationTracker applications;
    SimControlService control;
    // The interface's own words, unless a picture of a desktop's is wanted.
    Wording wording = Wording::standard;
    ProfileDefaults profileDefaults;

    PlatformServices services() override {
        return {clock,     runLoop,       fileSystem,        userDefaults, loginItems,
                languages, accessibility, workspace,         feedback,     screens,
                hid,       notifications, settingsLocations, bundle,       motion,
                fileSaver, inputLoop,     permissionGuide,   setupCheck,   applications,
                control,   wording,       profileDefaults};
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
