// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gestures/GestureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"

namespace corvel {
namespace {

constexpr Point start{500, 400};
const SimFeedback::Haptic levelChangeNow{HapticPattern::levelChange, HapticTiming::now};

std::vector<Event> controlArrow(std::uint16_t arrow) {
    return {keyEvent(59, true, 0x40000), keyEvent(arrow, true, 0x840000),
            keyEvent(arrow, false, 0x840000), keyEvent(59, false, 0x840000)};
}

Point offset(double dx, double dy) {
    return {start.x + dx, start.y + dy};
}

struct GestureManagerTest : EventTapTest {
    void pressGestureButton(std::int64_t button = 2) {
        ASSERT_EQ(world.press(button, start).decision, Decision::swallowed);
        EXPECT_EQ(world.takeLog(),
                  std::vector<std::string>{"🎮 Gesture tracking started for button " +
                                           std::to_string(button)});
    }
};

// One movement from the press point, with the default directions: what it decides.
struct DirectionCase {
    double dx, dy;
    bool swallowed;
    std::vector<std::string> log;  // during the hold
    std::vector<Event> postedAtOnce;
    std::vector<Event> postedAfterRelease;
};

TEST_F(GestureManagerTest, ThresholdAndDirectionDecideOncePerHold) {
    const DirectionCase cases[] = {
        {24, 0, false, {}, {}, {}},  // exactly 24 points: squared 576 decides nothing
        {0, -24, false, {}, {}, {}},
        {24.01, 0, true, {"🎯 Space gesture executed (single step)"}, controlArrow(124), {}},
        {-30, 5, true, {"🎯 Space gesture executed (single step)"}, controlArrow(123), {}},
        // Down the screen (y grows) selects the swipe-up action, Mission Control.
        {3, 30, true, {"🎯 Prepared gesture: Mission Control"}, {}, controlArrow(126)},
        {0, -30, true, {"🎯 Prepared gesture: App Exposé"}, {}, controlArrow(125)},
        // Equal magnitudes are vertical.
        {20, 20, true, {"🎯 Prepared gesture: Mission Control"}, {}, controlArrow(126)},
        {-20, -20, true, {"🎯 Prepared gesture: App Exposé"}, {}, controlArrow(125)},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        EventTapWorld w;
        w.press(2, start);
        w.takeLog();
        const bool decided = !c.log.empty();

        EXPECT_EQ(w.move(offset(c.dx, c.dy)).decision,
                  c.swallowed ? Decision::swallowed : Decision::passed);
        std::vector<std::string> log = c.log;
        if (!c.postedAtOnce.empty())
            log.insert(log.begin(), "🎯 Executing gesture: " +
                                        std::string(c.dx > 0 ? "Next Space" : "Previous Space"));
        EXPECT_EQ(w.takeLog(), log);
        EXPECT_EQ(w.takePosts(), c.postedAtOnce);
        EXPECT_EQ(w.takeHaptics().size(), decided ? 1u : 0u);

        if (decided) {
            // Further movement, however far, decides nothing more and passes.
            EXPECT_EQ(w.move(offset(c.dx * 8, c.dy * 8)).decision, Decision::passed);
            EXPECT_EQ(w.release(2).decision, Decision::swallowed);
            EXPECT_TRUE(w.takePosts().empty()) << "no click after a gesture, none before 10 ms";
            w.advance(0.0099);
            EXPECT_TRUE(w.takePosts().empty());
            w.advance(0.0001);
            EXPECT_EQ(w.takePosts(), c.postedAfterRelease);
        } else {
            EXPECT_EQ(w.release(2).decision, Decision::swallowed);
            EXPECT_EQ(w.takePosts(), replayedClicks(2, offset(c.dx, c.dy)));
        }
        w.advance(1.0);
        w.takeLog();
        w.expectNothingElse();
    }
}

TEST_F(GestureManagerTest, HoldWithoutMovementIsAGestureButtonReleaseWithoutGesture) {
    pressGestureButton();
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{true, false}));
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{false, false}))
        << "the hold has ended";
}

TEST_F(GestureManagerTest, ReleaseOfAnotherButtonLeavesTheTrackingAlone) {
    pressGestureButton();
    EXPECT_EQ(world.gestures().handleButtonUp({}, 3), (ButtonUpOutcome{false, false}));
    // Still tracked: a movement past the threshold decides the gesture.
    EXPECT_EQ(world.move(offset(0, 30)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Prepared gesture: Mission Control"});
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow});
    world.gestures().stop();
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{false, false}))
        << "after stop the held button is no longer tracked";
}

TEST_F(GestureManagerTest, VerticalSpaceStepIsPreparedAndRunsAfterTheRelease) {
    world.editProfile([](DeviceProfile& p) {
        p.gestureActionsByButton[2].swipeUpAction = GestureAction::nextSpace;
    });
    pressGestureButton();
    EXPECT_EQ(world.move(offset(0, 40)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Prepared gesture: Next Space"});
    EXPECT_TRUE(world.takePosts().empty());
    world.release(2, offset(0, 40));
    world.advance(0.01);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Executing gesture: Next Space"});
    EXPECT_EQ(world.takePosts(), controlArrow(124));
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow});
}

TEST_F(GestureManagerTest, DirectionBoundToNoneCountsAsAGestureAndOnlyLogs) {
    world.editProfile([](DeviceProfile& p) {
        p.gestureActionsByButton[2].swipeRightAction = GestureAction::none;
    });
    pressGestureButton();
    EXPECT_EQ(world.move(offset(30, 0)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow});
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{true, true}));
    world.advance(0.01);
    EXPECT_EQ(world.takeLog(),
              (std::vector<std::string>{"🎯 Prepared gesture: None", "🎯 Executing gesture: None"}));
}

TEST_F(GestureManagerTest, PreparedGestureIsDroppedWhenTheSwitchOrTheTapIsOffWhenItComesDue) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        EventTapWorld w;
        w.press(2, start);
        w.move(offset(0, 30));
        w.release(2, offset(0, 30));
        if (variant == 1) w.state->isEnabled = false;
        if (variant == 2) w.manager->stop();
        w.advance(0.01);
        const auto log = w.takeLog();
        EXPECT_EQ(log.back(), variant == 0 ? "🎯 Executing gesture: Mission Control"
                                           : "🎯 Prepared gesture: Mission Control");
        EXPECT_EQ(w.takePosts().size(), variant == 0 ? 4u : 0u);
    }
}

TEST_F(GestureManagerTest, PreparedGestureKeepsTheManagerAliveUntilItRuns) {
    world.press(2, start);
    world.move(offset(0, -30));
    world.release(2, offset(0, -30));
    const std::weak_ptr<EventTapManager> router = world.manager;
    world.manager->stop();
    world.manager.reset();
    EXPECT_TRUE(router.expired());
    world.routing->reportTapRunning(true);  // as if another router had started
    world.advance(0.01);
    EXPECT_EQ(world.takeLog().back(), "🎯 Executing gesture: App Exposé");
    EXPECT_EQ(world.takePosts(), controlArrow(125));
    world.takeHaptics();
}

TEST_F(GestureManagerTest, HoldToPanBeginsAfterTheDelayUnlessAGestureCameFirst) {
    // 0.1 s after the press a 30-point movement prepares a gesture; pan can no longer begin.
    pressGestureButton();
    world.advance(0.1);
    EXPECT_EQ(world.move(offset(0, 30)).decision, Decision::swallowed);
    world.advance(0.2);
    EXPECT_EQ(world.move(offset(0, 31)).decision, Decision::passed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Prepared gesture: Mission Control"});
    world.release(2);
    world.advance(0.01);
    world.takeLog();
    world.takePosts();
    world.takeHaptics();

    // 0.2 s after the press a 1-point movement enters pan mode; movement is then swallowed.
    pressGestureButton();
    world.advance(0.2);
    EXPECT_EQ(world.move(offset(1, 0)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Pan scroll mode started"});
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow});
    // Pan mode scrolls from where it began: the movement before it is not scrolled, and 0.2
    // points from there is below the movement floor.
    world.advance(0.1);
    EXPECT_EQ(world.move(offset(1.2, 0)).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());
    EXPECT_EQ(world.move(offset(60, 0)).decision, Decision::swallowed);
    const std::vector<Event> scrolled = world.takePosts();
    ASSERT_EQ(scrolled.size(), 1u) << "the drag scrolls";
    EXPECT_EQ(scrolled[0].horizontalScroll.pointDelta, 52);
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{true, true}));
    world.gestures().stop();  // no coast
}

TEST_F(GestureManagerTest, WithoutHoldToPanOnlyAPanDirectionEntersPanMode) {
    world.editProfile([](DeviceProfile& p) {
        p.holdToPanEnabled = false;
        p.gestureActionsByButton[2].swipeLeftAction = GestureAction::panScroll;
    });
    pressGestureButton();
    world.advance(1.0);
    EXPECT_EQ(world.move(offset(10, 0)).decision, Decision::passed) << "no delay-based pan";
    EXPECT_EQ(world.move(offset(-25, 0)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Pan scroll mode started"});
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow}) << "one haptic, from pan entry";
    EXPECT_EQ(world.release(2).decision, Decision::swallowed);
    world.advance(1.0);
}

TEST_F(GestureManagerTest, GesturesOffTracksNoPress) {
    world.editProfile([](DeviceProfile& p) { p.gesturesEnabled = false; });
    EXPECT_FALSE(
        world.gestures().handleButtonDown(Event::mouse(EventType::otherMouseDown, start, 2), 2));
    EXPECT_EQ(world.gestures().handleButtonUp({}, 2), (ButtonUpOutcome{false, false}));
}

TEST_F(GestureManagerTest, PanSettingsAreClampedAtThePress) {
    world.editProfile([](DeviceProfile& p) {
        p.holdToPanDelay = 1.0;
        p.panSensitivity = 0.5;
        p.panInertiaDuration = 2.0;
    });
    pressGestureButton();
    // The hold delay is used as 0.45 s.
    world.advance(0.449);
    EXPECT_EQ(world.move(offset(1, 0)).decision, Decision::passed);
    world.advance(0.002);
    EXPECT_EQ(world.move(offset(1, 0)).decision, Decision::swallowed);
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Pan scroll mode started"});
    EXPECT_EQ(world.takeHaptics(), std::vector{levelChangeNow});

    // The sensitivity as 1.0: 14 points over 1/30 s, s = 0.191 and a gain of 0.944, step 13.22
    // (5.61 at 0.5) and 150.7 points per second.
    world.advance(0.1);
    world.drag(offset(1, 14), 2);
    ASSERT_EQ(world.takePosts().size(), 1u);
    EXPECT_EQ(world.platform.events.posts().back().event.verticalScroll.pointDelta, 13);

    // The inertia setting as 1.0: 150.7 is above its threshold of 140 (at the default 0.62 it
    // would be 185.6), and the coast ends below 6 points per second, on the 112th tick, having
    // scrolled 19 more pixels (at 2.0 it would never end).
    EXPECT_EQ(world.release(2, offset(1, 14)).decision, Decision::swallowed);
    world.advance(0.0);
    int ticks = 0;
    std::int64_t pixels = 0;
    while (world.platform.runLoop.activeTimerCount() > 0 && ticks < 1000) {
        world.advance(1.0 / 240);
        ++ticks;
        for (const Event& e : world.takePosts())
            pixels += e.verticalScroll.pointDelta;
    }
    EXPECT_EQ(ticks, 112);
    EXPECT_EQ(pixels, 19);
}

TEST_F(GestureManagerTest, GestureButtonWithoutItsOwnActionsUsesTheStandardSwipeSet) {
    world.editProfile([](DeviceProfile& p) {
        p.gestureButtonNumbers = {2, 7};
        p.gestureActionsByButton = {
            {2,
             {GestureAction::none, GestureAction::none, GestureAction::none, GestureAction::none}}};
    });
    pressGestureButton(7);
    world.move(offset(40, 0));
    EXPECT_EQ(world.takePosts(), controlArrow(124));
    world.takeLog();
    world.takeHaptics();
}

TEST_F(GestureManagerTest, ASecondGestureButtonRestartsTrackingAndDropsWhatWasPrepared) {
    world.editProfile([](DeviceProfile& p) { p.gestureButtonNumbers = {2, 7}; });
    pressGestureButton(2);
    world.move(offset(0, 30));  // prepares Mission Control for button 2
    world.takeLog();
    world.takeHaptics();
    pressGestureButton(7);
    // Button 2's release is no longer tracked: its swallowed press is made good with a click.
    EXPECT_EQ(world.release(2).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(2, offset(0, 30)));
    EXPECT_EQ(world.release(7).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(7, offset(0, 30)));
    world.advance(1.0);
    EXPECT_TRUE(world.takePosts().empty()) << "the dropped gesture never runs";
}

TEST_F(GestureManagerTest, ASecondGestureButtonEndsThePanModeOfTheFirstHold) {
    world.editProfile([](DeviceProfile& p) { p.gestureButtonNumbers = {2, 7}; });
    pressGestureButton(2);
    world.advance(0.2);
    EXPECT_EQ(world.move(offset(1, 0)).decision, Decision::swallowed);
    ASSERT_EQ(world.takeLog(), std::vector<std::string>{"🎯 Pan scroll mode started"});
    world.takeHaptics();

    pressGestureButton(7);
    EXPECT_EQ(world.move(offset(10, 0)).decision, Decision::passed) << "below the threshold";
    EXPECT_EQ(world.release(7).decision, Decision::swallowed);
    EXPECT_EQ(world.release(2).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(),
              (std::vector<Event>{
                  replayedClicks(7, offset(10, 0))[0], replayedClicks(7, offset(10, 0))[1],
                  replayedClicks(2, offset(10, 0))[0], replayedClicks(2, offset(10, 0))[1]}));
    world.advance(1.0);
}

}  // namespace
}  // namespace corvel
