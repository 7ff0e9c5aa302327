// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"
#include "core/gestures/GestureManager.h"

namespace corvel {
namespace {

constexpr Point cursor{640, 360};
constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000,
                        fn = 0x800000;
const std::string scriptPrefix = "tell application \"System Events\" to key code ";

struct GestureActionsTest : EventTapTest {
    GestureManager& gestures = world.gestures();

    void SetUp() override {
        world.platform.events.setCursorLocation(cursor);
        world.platform.clock.setNow(2.0);
    }
    void recordShortcut(std::int64_t button, std::uint16_t keyCode, std::uint64_t modifiers) {
        world.editProfile([&](DeviceProfile& p) {
            p.button3Action = ButtonAction::customShortcut;
            p.buttonShortcuts[static_cast<int>(button)] = {keyCode, modifiers, "label"};
        });
    }
    static TimedEvent at(double time, std::uint16_t keyCode, bool down, std::uint64_t flags) {
        return {keyEvent(keyCode, down, flags), time};
    }
    static SimWorkspace::Launch script(const std::string& text) {
        return {"/usr/bin/osascript", {"-e", text}, true};
    }
    // Binds `action` to the swipe up of gesture button 2 and makes that gesture: it is prepared
    // during the hold and runs once the release is handled. Returns the lines of the run.
    std::vector<std::string> runGesture(GestureAction action) {
        EXPECT_TRUE(world.takeLog().empty());
        world.editProfile(
            [&](DeviceProfile& p) { p.gestureActionsByButton[2].swipeUpAction = action; });
        EXPECT_EQ(world.press(2, cursor).decision, Decision::swallowed);
        EXPECT_EQ(world.move({cursor.x, cursor.y + 30}).decision, Decision::swallowed);
        EXPECT_EQ(world.release(2, cursor).decision, Decision::swallowed);
        EXPECT_EQ(world.takeLog(),
                  (std::vector<std::string>{
                      "🎮 Gesture tracking started for button 2",
                      "🎯 Prepared gesture: " + std::string(enumText(action).display)}));
        world.takeHaptics();
        world.advance(GestureManager::preparedGestureDelay);
        return world.takeLog();
    }
};

// The chord's Fn element presses no key of its own but joins the flags.
TEST_F(GestureActionsTest, NextSpaceIsControlRightArrowHeldFor9Milliseconds) {
    // A swipe right steps at once, during the hold.
    ASSERT_EQ(world.press(2, cursor).decision, Decision::swallowed);
    ASSERT_EQ(world.move({cursor.x + 30, cursor.y}).decision, Decision::swallowed);
    EXPECT_EQ(world.takeTimedPosts(),
              (std::vector<TimedEvent>{at(2.0, 59, true, control), at(2.0, 124, true, control | fn),
                                       at(2.009, 124, false, control | fn),
                                       at(2.009, 59, false, control | fn)}));
    EXPECT_EQ(world.platform.clock.sleeps(), std::vector<double>{0.009});
    EXPECT_EQ(world.takeLog(), (std::vector<std::string>{
                                   "🎮 Gesture tracking started for button 2",
                                   "🎯 Executing gesture: Next Space",
                                   "🎯 Space gesture executed (single step)",
                               }));
    world.takeHaptics();
    EXPECT_EQ(world.release(2, cursor).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty()) << "the gesture took the button's click";
}

TEST_F(GestureActionsTest, CommandShiftShortcutPressesModifiersInOrderAndReleasesInReverse) {
    recordShortcut(3, 0, command | shift);
    gestures.performButtonAction(ButtonAction::customShortcut, 3);
    EXPECT_EQ(world.takeTimedPosts(), (std::vector<TimedEvent>{
                                          at(2.0, 55, true, command),
                                          at(2.0, 56, true, command | shift),
                                          at(2.0, 0, true, command | shift),
                                          at(2.009, 0, false, command | shift),
                                          at(2.009, 56, false, command | shift),
                                          at(2.009, 55, false, command),
                                      }));
}

TEST_F(GestureActionsTest, ControlOptionKPressesOptionFirstWhateverTheRecordedBitOrder) {
    // Caps Lock (0x10000) and a device bit in the recording are ignored.
    recordShortcut(3, 40, control | option | 0x10000 | 0x2);
    world.press(3);
    world.release(3);
    EXPECT_EQ(world.takeTimedPosts(), (std::vector<TimedEvent>{
                                          at(2.0, 58, true, option),
                                          at(2.0, 59, true, option | control),
                                          at(2.0, 40, true, option | control),
                                          at(2.009, 40, false, option | control),
                                          at(2.009, 59, false, option | control),
                                          at(2.009, 58, false, option),
                                      }));
}

TEST_F(GestureActionsTest, ButtonActions) {
    struct Case {
        ButtonAction action;
        std::int64_t source;
        std::vector<Event> posted;
    };
    const std::vector<Event> none;
    const Case cases[] = {
        {ButtonAction::systemDefault, 7, replayedClicks(7, cursor)},
        {ButtonAction::disabled, 3, none},
        {ButtonAction::back, 3, replayedClicks(3, cursor)},
        {ButtonAction::back, 5, replayedClicks(3, cursor)},
        {ButtonAction::forward, 2, replayedClicks(4, cursor)},
        {ButtonAction::missionControl,
         3,
         {keyEvent(59, true, control), keyEvent(126, true, control | fn),
          keyEvent(126, false, control | fn), keyEvent(59, false, control | fn)}},
        {ButtonAction::appExpose,
         3,
         {keyEvent(59, true, control), keyEvent(125, true, control | fn),
          keyEvent(125, false, control | fn), keyEvent(59, false, control | fn)}},
        {ButtonAction::playPause, 3, {keyEvent(100, true, 0), keyEvent(100, false, 0)}},
        {ButtonAction::customShortcut, 4, none},  // nothing recorded for button 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storedText(c.action));
        gestures.performButtonAction(c.action, c.source);
        EXPECT_EQ(world.takePosts(), c.posted);
    }
}

TEST_F(GestureActionsTest, GestureActions) {
    struct Case {
        GestureAction action;
        std::vector<Event> posted;
        std::vector<std::string> applications;
    };
    auto arrow = [](std::uint16_t code) {
        return std::vector<Event>{keyEvent(59, true, control), keyEvent(code, true, control | fn),
                                  keyEvent(code, false, control | fn),
                                  keyEvent(59, false, control | fn)};
    };
    const Case cases[] = {
        {GestureAction::none, {}, {}},
        {GestureAction::nextSpace, arrow(124), {}},
        {GestureAction::previousSpace, arrow(123), {}},
        {GestureAction::missionControl, arrow(126), {}},
        {GestureAction::appExpose, arrow(125), {}},
        {GestureAction::showDesktop, {keyEvent(103, true, 0), keyEvent(103, false, 0)}, {}},
        {GestureAction::launchpad, {}, {"com.apple.launchpad.launcher"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storedText(c.action));
        EXPECT_EQ(runGesture(c.action),
                  std::vector<std::string>{"🎯 Executing gesture: " +
                                           std::string(enumText(c.action).display)});
        EXPECT_EQ(world.takePosts(), c.posted);
        EXPECT_EQ(world.takeOpenedApplications(), c.applications);
    }
}

TEST_F(GestureActionsTest, MissingLaunchpadDoesNothing) {
    world.platform.workspace.missingApplications.insert("com.apple.launchpad.launcher");
    EXPECT_EQ(runGesture(GestureAction::launchpad),
              std::vector<std::string>{"🎯 Executing gesture: Launchpad"});
    EXPECT_TRUE(world.takeOpenedApplications().empty());
    EXPECT_TRUE(world.takePosts().empty());
    EXPECT_TRUE(world.takeLaunches().empty()) << "no fallback for a missing launcher";
}

TEST_F(GestureActionsTest, WithoutTrustKeysGoThroughTheScriptAndTheWarningComesOnce) {
    world.platform.accessibility.trusted = false;
    EXPECT_EQ(runGesture(GestureAction::nextSpace),
              (std::vector<std::string>{
                  "🎯 Executing gesture: Next Space",
                  "⚠️ Accessibility permission is required to trigger system actions.",
              }));
    EXPECT_EQ(runGesture(GestureAction::showDesktop),
              std::vector<std::string>{"🎯 Executing gesture: Show Desktop"});
    EXPECT_EQ(world.platform.accessibility.promptRequests, 1);
    EXPECT_EQ(world.takeLaunches(), (std::vector<SimWorkspace::Launch>{
                                        script(scriptPrefix + "124 using {control down}"),
                                        script(scriptPrefix + "103"),
                                    }));
    EXPECT_TRUE(world.platform.events.sourceRequests().empty()) << "no event source is made";
}

TEST_F(GestureActionsTest, ScriptWordsFollowTheListAndEachElementsBits) {
    world.platform.workspace.launchError = "no such file";
    const std::array<std::uint64_t, 3> modifiers{command, shift | control | fn, option};
    EXPECT_FALSE(world.platform.desktopActions.pressKeyWithoutPosting(0, modifiers).ok());
    EXPECT_EQ(
        world.takeLaunches(),
        (std::vector<SimWorkspace::Launch>{
            {"/usr/bin/osascript",
             {"-e", scriptPrefix + "0 using {command down, control down, shift down, option down}"},
             false}}));
}

TEST_F(GestureActionsTest, WithoutTrustAShortcutGoesThroughTheScriptAndAFailureIsDiscarded) {
    world.platform.accessibility.trusted = false;
    world.platform.workspace.launchError = "no such file";  // discarded without a message
    recordShortcut(3, 0, command | option | control | shift);
    world.press(3);
    EXPECT_EQ(world.release(3).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"⚠️ Accessibility permission is "
                                                        "required to trigger system actions."});
    EXPECT_EQ(
        world.takeLaunches(),
        (std::vector<SimWorkspace::Launch>{
            {"/usr/bin/osascript",
             {"-e", scriptPrefix + "0 using {command down, option down, control down, shift down}"},
             false}}));
    EXPECT_TRUE(world.takePosts().empty());
}

TEST_F(GestureActionsTest, KeySourceFallsBackToTheSessionStateThenFailsOnceWithALine) {
    world.platform.events.failHidSystemSource = true;
    gestures.performButtonAction(ButtonAction::playPause, 3);
    EXPECT_EQ(world.takePosts(),
              (std::vector<Event>{keyEvent(100, true, 0, EventSourceState::combinedSession),
                                  keyEvent(100, false, 0, EventSourceState::combinedSession)}));
    EXPECT_EQ(world.platform.events.sourceRequests(),
              (std::vector<EventSourceState>{EventSourceState::hidSystem,
                                             EventSourceState::combinedSession}));

    world.platform.events.failCombinedSessionSource = true;
    gestures.performButtonAction(ButtonAction::playPause, 3);
    EXPECT_EQ(world.takeLog(),
              std::vector<std::string>{"❌ Failed to create CGEventSource for key injection"});
    EXPECT_EQ(runGesture(GestureAction::showDesktop),
              std::vector<std::string>{"🎯 Executing gesture: Show Desktop"});

    // The failure line silences the permission warning and its prompt too.
    world.platform.accessibility.trusted = false;
    EXPECT_EQ(runGesture(GestureAction::showDesktop),
              std::vector<std::string>{"🎯 Executing gesture: Show Desktop"});
    EXPECT_EQ(world.platform.accessibility.promptRequests, 0);
    EXPECT_EQ(world.takeLaunches(),
              std::vector<SimWorkspace::Launch>{script(scriptPrefix + "103")});
}

TEST_F(GestureActionsTest, ClickWithoutAnyEventSourceIsSilentlyDropped) {
    world.platform.events.failHidSystemSource = true;
    world.platform.events.failCombinedSessionSource = true;
    gestures.performButtonAction(ButtonAction::back, 3);
    gestures.performButtonAction(ButtonAction::systemDefault, 2);
    EXPECT_TRUE(world.takePosts().empty());
    EXPECT_TRUE(world.takeLog().empty()) << "a click fails silently, unlike a key";
    EXPECT_EQ(world.platform.events.sourceRequests(),
              (std::vector<EventSourceState>{
                  EventSourceState::hidSystem, EventSourceState::combinedSession,
                  EventSourceState::hidSystem, EventSourceState::combinedSession}));
}

TEST_F(GestureActionsTest, ClickOfAnyButtonNumberCarriesThatNumber) {
    for (std::int64_t button : {0LL, 31LL, 5'000'000'000LL, -1LL}) {
        gestures.performButtonAction(ButtonAction::systemDefault, button);
        EXPECT_EQ(world.takePosts(), replayedClicks(button, cursor));
    }
}

}  // namespace
}  // namespace corvel
