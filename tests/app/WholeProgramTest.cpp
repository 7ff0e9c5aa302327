// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppDelegate.h"
#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// The whole program on the simulated platform, from launch to termination.
TEST(WholeProgramTest, LaunchDiscoverGlideGestureEditAndTerminate) {
    SimulatedApp app;
    SimPlatform& platform = app.platform;
    ScopedLogCapture log;
    auto delegate = std::make_shared<AppDelegate>(platform.services(), app.l10n,
                                                  [&] { return app.makeState(); });
    delegate->applicationDidFinishLaunching();
    AppState& state = *delegate->appState();
    ASSERT_TRUE(state.isEventTapRunning.get());

    // A mouse appears and is selected.
    platform.hid.plug({1133, 16519, std::string("Trail Mouse"), std::string("USB"), 7});
    platform.runLoop.runPending();
    ASSERT_EQ(state.devices.get().size(), 1u);
    EXPECT_EQ(state.activeDeviceID.get(), "1133-16519-7");

    // A wheel notch glides: with the default preset's 64.8 pixels per line, 64 whole pixels of
    // marked scroll events reach the application (the fraction stays carried).
    Event notch = Event::pixelScroll(0, 0, {300, 300});
    notch.verticalScroll = {};
    notch.verticalScroll.lineDelta = -1;
    notch.isContinuous = false;
    EXPECT_FALSE(platform.events.inject(notch).output.has_value());
    platform.runLoop.advanceBy(1.0);
    std::int64_t glided = 0;
    for (const auto& e : platform.events.applicationEvents()) {
        if (e.event.sourceUserData == Event::scrollMarker)
            glided += e.event.verticalScroll.pointDelta;
    }
    EXPECT_EQ(glided, 64);

    // A gesture fires: hold the middle button, move right, the space step is pressed.
    platform.events.inject(Event::mouse(EventType::otherMouseDown, {300, 300}, 2));
    platform.events.inject(Event::mouse(EventType::otherMouseDragged, {340, 302}, 2));
    platform.events.inject(Event::mouse(EventType::otherMouseUp, {340, 302}, 2));
    platform.runLoop.advanceBy(0.1);
    bool rightArrowDown = false;
    for (const auto& posted : platform.events.posts()) {
        if (posted.event.type == EventType::keyDown && posted.event.keyCode == 124)
            rightArrowDown = true;
    }
    EXPECT_TRUE(rightArrowDown);
    EXPECT_NE(
        std::find(log.lines().begin(), log.lines().end(), "🎯 Space gesture executed (single step)"),
        log.lines().end());

    // An edit through the central state reaches the file.
    DeviceProfile edited = state.getActiveProfile();
    edited.scrollPreset = ScrollPreset::extreme;
    state.updateProfile(edited, state.activeDeviceID.get().value_or(""));

    delegate->applicationWillTerminate();
    EXPECT_FALSE(state.isEventTapRunning.get());
    EXPECT_EQ(platform.events.tapCount(), 0u);

    const auto file = platform.fileSystem.readFile(
        platform.fileSystem.root() / "Library/Application Support/Corvel/settings.json");
    ASSERT_TRUE(file.ok());
    const auto saved = nlohmann::json::parse(*file.value);
    EXPECT_EQ(saved["deviceProfiles"]["__global"]["scrollPreset"], "Extreme");
    EXPECT_EQ(saved["activeDeviceID"], "1133-16519-7");
}

}  // namespace
}  // namespace corvel
