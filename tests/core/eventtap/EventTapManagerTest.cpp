// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/eventtap/EventTapManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"

namespace corvel {
namespace {

constexpr Point cursor{300, 200};

// One notch of a plain wheel, down the page.
Event wheelNotch() {
    Event wheel = Event::pixelScroll(0, 0, {5, 5});
    wheel.verticalScroll = {};
    wheel.verticalScroll.lineDelta = -1;
    wheel.isContinuous = false;
    return wheel;
}

struct EventTapManagerTest : EventTapTest {
    void SetUp() override { world.platform.events.setCursorLocation(cursor); }
};

TEST_F(EventTapManagerTest, StartInstallsOneTapForTheSevenTypesAndPublishesRunning) {
    EventTapWorld fresh(false);
    fresh.state->runtimeMessage = UserMessage("stale");
    fresh.manager->start();
    fresh.manager->start();
    EXPECT_EQ(fresh.platform.events.tapCount(), 1u);
    EXPECT_EQ(fresh.platform.events.tapCreateAttempts(), 1);
    EXPECT_EQ(fresh.platform.events.tapMask(), 0x0E40002Au);
    EXPECT_TRUE(fresh.platform.events.tapEnabled());
    EXPECT_TRUE(fresh.state->isEventTapRunning.get());
    EXPECT_EQ(fresh.state->runtimeMessage.get(), std::nullopt);
}

TEST_F(EventTapManagerTest, RefusedTapPublishesTheMessageAndTheNextStartRetries) {
    EventTapWorld fresh(false);
    fresh.platform.accessibility.trusted = false;
    fresh.manager->start();
    EXPECT_EQ(fresh.platform.events.tapCount(), 0u);
    EXPECT_FALSE(fresh.state->isEventTapRunning.get());
    EXPECT_EQ(fresh.state->runtimeMessage.get(),
              UserMessage("Allow Accessibility access to start enhancing your mouse."));
    EXPECT_EQ(fresh.press(4).decision, Decision::untapped) << "routing never runs";

    fresh.platform.accessibility.trusted = true;
    fresh.manager->start();
    EXPECT_EQ(fresh.platform.events.tapCount(), 1u);
    EXPECT_TRUE(fresh.platform.events.tapEnabled());
    EXPECT_TRUE(fresh.state->isEventTapRunning.get());
    EXPECT_EQ(fresh.state->runtimeMessage.get(), std::nullopt);
    fresh.takePosts();
}

// A platform that knows why it refuses (the Linux back end after repeated stalls) says so
// instead of the usual permission sentence.
TEST_F(EventTapManagerTest, RefusedTapPublishesThePlatformsOwnReasonWhenItHasOne) {
    EventTapWorld fresh(false);
    fresh.platform.events.refusalReason = "Corvel let go of the mouse.";
    fresh.manager->start();
    EXPECT_FALSE(fresh.state->isEventTapRunning.get());
    EXPECT_EQ(fresh.state->runtimeMessage.get(), UserMessage("Corvel let go of the mouse."));
}

TEST_F(EventTapManagerTest, StopWithoutStartStillResetsAndPublishesNotRunning) {
    EventTapWorld fresh(false);
    fresh.state->isEventTapRunning = true;
    fresh.state->runtimeMessage = UserMessage("kept");
    // A hold and a glide begun without the tap (routing called directly) end all the same.
    const Event press = Event::mouse(EventType::otherMouseDown, {10, 10}, 2);
    EXPECT_EQ(fresh.manager->handleEvent(press), std::nullopt);
    EXPECT_EQ(fresh.manager->handleEvent(wheelNotch()), std::nullopt);
    fresh.advance(0.05);
    ASSERT_FALSE(fresh.takePosts().empty()) << "the glide runs";
    ASSERT_TRUE(fresh.gestures().activeGestureButton());
    fresh.manager->stop();
    EXPECT_FALSE(fresh.state->isEventTapRunning.get());
    EXPECT_EQ(fresh.state->runtimeMessage.get(), UserMessage("kept"));
    const auto closing = fresh.takePosts();
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].scrollPhase, ScrollPhase::cancelled);
    EXPECT_EQ(fresh.gestures().activeGestureButton(), std::nullopt);
    // No action of the press is left: the release passes and replays nothing.
    const Event release = Event::mouse(EventType::otherMouseUp, {10, 10}, 2);
    EXPECT_EQ(fresh.manager->handleEvent(release), release);
    fresh.advance(1.0);
    EXPECT_TRUE(fresh.takePosts().empty());
    EXPECT_EQ(fresh.platform.runLoop.activeTimerCount(), 0u);
    EXPECT_EQ(fresh.platform.events.tapCount(), 0u);
}

TEST_F(EventTapManagerTest, StopDropsHeldButtonsSoTheirReleasesPassAfterRestart) {
    EXPECT_EQ(world.press(4).decision, Decision::swallowed);  // back
    EXPECT_EQ(world.press(2).decision, Decision::swallowed);  // gesture button
    world.takeLog();

    world.manager->stop();
    EXPECT_EQ(world.platform.events.tapCount(), 0u);
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);

    world.manager->start();
    EXPECT_EQ(world.release(4).decision, Decision::passed);
    EXPECT_EQ(world.release(2).decision, Decision::passed);
    world.advance(1.0);
}

TEST_F(EventTapManagerTest, DisabledTapIsSwitchedBackOnByTheNotice) {
    for (auto reason :
         {SimEventServices::DisabledBy::timeout, SimEventServices::DisabledBy::userInput}) {
        world.platform.events.disableTap(reason);
        EXPECT_FALSE(world.platform.events.tapEnabled());
        // The notice reaches the callback just before the next event, which the tap then sees.
        EXPECT_EQ(world.press(4).decision, Decision::swallowed);
        EXPECT_TRUE(world.platform.events.tapEnabled());
        EXPECT_EQ(world.release(4).decision, Decision::swallowed);
        EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor));
    }
    EXPECT_EQ(world.platform.events.noticesDelivered().size(), 2u);
}

// On the real system the notice arrives through the run loop and input meanwhile goes past the
// disabled tap, the release of a held gesture button included. That hold must not outlive it:
// with hold-to-pan the next movement would enter pan mode and freeze the pointer. A button
// still held keeps its action: its release comes to the re-enabled tap and runs it.
TEST_F(EventTapManagerTest, ReleaseMissedWhileTheTapWasOffEndsTheHoldAndHeldButtonsKeepActions) {
    world.platform.events.noticeDelivery = SimEventServices::NoticeDelivery::onRunLoop;
    EXPECT_EQ(world.press(2, {100, 100}).decision, Decision::swallowed);
    EXPECT_EQ(world.press(4, {100, 100}).decision, Decision::swallowed);  // back
    world.platform.events.disableTap(SimEventServices::DisabledBy::timeout);
    EXPECT_EQ(world.release(2).decision, Decision::untapped);
    world.advance(0.5);  // the notice, and well past the hold delay

    EXPECT_TRUE(world.platform.events.tapEnabled());
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
    for (Point to : {Point{101, 100}, Point{140, 100}, Point{140, 160}}) {
        const Passage passage = world.move(to);
        EXPECT_EQ(passage.decision, Decision::passed);
        EXPECT_TRUE(passage.reachedApplications());
    }
    EXPECT_EQ(world.release(4).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(3, {140, 160}));
    EXPECT_EQ(world.takeLog(), std::vector<std::string>{"🎮 Gesture tracking started for button 2"});
}

TEST_F(EventTapManagerTest, HoldWhoseButtonIsStillDownOutlivesTheNotice) {
    world.platform.events.noticeDelivery = SimEventServices::NoticeDelivery::onRunLoop;
    EXPECT_EQ(world.press(2, {100, 100}).decision, Decision::swallowed);
    world.platform.events.disableTap(SimEventServices::DisabledBy::userInput);
    world.advance(0.05);  // the notice, within the hold delay

    EXPECT_EQ(world.move({160, 100}).decision, Decision::swallowed) << "the swipe decides";
    EXPECT_EQ(world.release(2).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts().size(), 4u) << "Control and Right Arrow, down and up";
    EXPECT_EQ(world.takeLog(), (std::vector<std::string>{
                                   "🎮 Gesture tracking started for button 2",
                                   "🎯 Executing gesture: Next Space",
                                   "🎯 Space gesture executed (single step)",
                               }));
    world.takeHaptics();
}

// A release that went past the disabled tap leaves its button's entry behind. When that button
// is next pressed and the press passes (the profile changed meanwhile), the entry must not
// swallow the release: applications would see half a click.
TEST_F(EventTapManagerTest, StaleEntryNeverSwallowsTheReleaseOfAPressThatPassed) {
    world.platform.events.noticeDelivery = SimEventServices::NoticeDelivery::onRunLoop;
    EXPECT_EQ(world.press(4).decision, Decision::swallowed);  // back
    world.platform.events.disableTap(SimEventServices::DisabledBy::timeout);
    EXPECT_EQ(world.release(4).decision, Decision::untapped);
    world.advance();
    world.editProfile([](DeviceProfile& p) { p.button4Action = ButtonAction::systemDefault; });

    EXPECT_EQ(world.press(4).decision, Decision::passed);
    EXPECT_EQ(world.release(4).decision, Decision::passed);
}

// A platform that knows input went past the tap says so directly; the router treats it as the
// system's notice.
TEST_F(EventTapManagerTest, InterruptedInputEndsAHoldWhoseReleaseWasMissed) {
    EXPECT_EQ(world.press(2, {100, 100}).decision, Decision::swallowed);
    world.platform.events.disableTap(SimEventServices::DisabledBy::timeout);
    world.platform.events.noticeDelivery = SimEventServices::NoticeDelivery::onRunLoop;
    EXPECT_EQ(world.release(2).decision, Decision::untapped);
    world.platform.events.interruptInput();
    EXPECT_TRUE(world.platform.events.tapEnabled());
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
    EXPECT_EQ(world.move({180, 100}).decision, Decision::passed);
    world.takeLog();
}

// A vanished mouse's buttons never come up: their actions are dropped, a hold on one of them
// ends, and a glide stops with its closing event instead of going on through a missing mouse.
TEST_F(EventTapManagerTest, AMouseGoneWithButtonsDownDropsTheirActionsAndEndsHoldAndGlide) {
    EXPECT_EQ(world.press(2, {100, 100}).decision, Decision::swallowed);  // a gesture hold
    EXPECT_EQ(world.press(4).decision, Decision::swallowed);              // back, pending
    world.platform.events.inject(wheelNotch());
    world.advance(0.05);
    ASSERT_FALSE(world.takePosts().empty());

    world.platform.events.removeMouse(1U << 2 | 1U << 4);
    const auto closing = world.takePosts();
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].scrollPhase, ScrollPhase::cancelled);
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
    // A new mouse's button 4 is a new click: its release runs the action once.
    EXPECT_EQ(world.press(4).decision, Decision::swallowed);
    EXPECT_EQ(world.release(4).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor));
    world.advance(1.0);
    EXPECT_TRUE(world.takePosts().empty());
    world.takeLog();
}

// The platform took the tap away: everything stops as on stop(), the user reads why, and the
// tap rule's next start asks again.
TEST_F(EventTapManagerTest, ALostTapStopsEverythingAndSaysWhy) {
    EXPECT_EQ(world.press(4).decision, Decision::swallowed);
    world.platform.events.loseTaps("The mouse was taken away.");
    EXPECT_FALSE(world.state->isEventTapRunning.get());
    EXPECT_EQ(world.state->runtimeMessage.get(), UserMessage("The mouse was taken away."));
    EXPECT_EQ(world.platform.events.tapCount(), 0u);
    EXPECT_EQ(world.release(4).decision, Decision::untapped);
    world.manager->start();
    EXPECT_TRUE(world.state->isEventTapRunning.get());
    EXPECT_EQ(world.state->runtimeMessage.get(), std::nullopt);
}

// The switch lets events through, but it must not keep the tap from being switched back on.
TEST_F(EventTapManagerTest, NoticeSwitchesTheTapBackOnEvenWithTheSwitchOff) {
    world.state->isEnabled = false;
    world.platform.events.disableTap(SimEventServices::DisabledBy::userInput);
    const Event move = Event::mouse(EventType::mouseMoved, {40, 40}, 0);
    const Passage passage = world.platform.events.inject(move);
    EXPECT_TRUE(world.platform.events.tapEnabled());
    EXPECT_EQ(passage.decision, Decision::passed) << "the tap saw the event and let it pass";
    EXPECT_EQ(passage.output, move);
}

TEST_F(EventTapManagerTest, WithTheSwitchOffEveryTappedEventPassesUnchanged) {
    world.state->isEnabled = false;
    Event wheel = Event::pixelScroll(-3, 0, {5, 5});
    wheel.isContinuous = false;
    const std::vector<Event> inputs{
        Event::mouse(EventType::leftMouseDown, {1, 2}, 0),
        Event::mouse(EventType::rightMouseDown, {1, 2}, 1),
        Event::mouse(EventType::otherMouseDown, {1, 2}, 2),
        Event::mouse(EventType::mouseMoved, {80, 2}, 0),
        Event::mouse(EventType::otherMouseDragged, {160, 2}, 2),
        wheel,
        Event::mouse(EventType::otherMouseUp, {1, 2}, 2),
        Event::mouse(EventType::otherMouseDown, {1, 2}, 4),
        Event::mouse(EventType::otherMouseUp, {1, 2}, 4),
    };
    for (const Event& input : inputs) {
        const Passage passage = world.platform.events.inject(input);
        EXPECT_EQ(passage.decision, Decision::passed);
        EXPECT_EQ(passage.output, input);
    }
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
    // Nothing was taken meanwhile: with the switch on again, no action waits for a release.
    world.state->isEnabled = true;
    EXPECT_EQ(world.release(4).decision, Decision::passed);
}

TEST_F(EventTapManagerTest, ReplayedClickPassesEvenForARemappedButton) {
    for (auto type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
        const Event click = replayedClick(type, 4, {9, 9});
        const Passage passage = world.platform.events.inject(click);
        EXPECT_EQ(passage.decision, Decision::passed);
        EXPECT_EQ(passage.output, click);
    }
    EXPECT_EQ(world.release(4).decision, Decision::passed) << "no action waits for button 4";
}

TEST_F(EventTapManagerTest, WheelNotchGlidesAndAClickCancelsTheGlideThroughTheRouter) {
    EXPECT_EQ(world.platform.events.inject(wheelNotch()).decision, Decision::swallowed);
    world.advance(0.05);
    const auto glide = world.takePosts();
    ASSERT_FALSE(glide.empty());
    EXPECT_EQ(glide.front().scrollPhase, ScrollPhase::began);
    for (const Event& e : glide)
        EXPECT_EQ(e.sourceUserData, Event::scrollMarker);

    // Our own glide events came round through the tap and reached applications untouched.
    const auto& apps = world.platform.events.applicationEvents();
    ASSERT_FALSE(apps.empty());
    EXPECT_EQ(apps.back().event.sourceUserData, Event::scrollMarker);

    for (const Event& click : {Event::mouse(EventType::leftMouseDown, {1, 2}, 0),
                               Event::mouse(EventType::rightMouseDown, {1, 2}, 1)}) {
        const Passage passage = world.platform.events.inject(click);
        EXPECT_EQ(passage.decision, Decision::passed);
        EXPECT_EQ(passage.output, click);
    }
    const auto closing = world.takePosts();
    ASSERT_EQ(closing.size(), 1u) << "the first click ends the glide, the second finds none";
    EXPECT_EQ(closing[0].scrollPhase, ScrollPhase::cancelled);
    world.advance(1.0);
    EXPECT_EQ(world.platform.runLoop.activeTimerCount(), 0u);
}

// An extra-button press ends the glide as a click does, whether it is still scrolling or
// already coasting; the press itself is routed as usual.
TEST_F(EventTapManagerTest, ExtraButtonPressCancelsTheGlideThroughTheRouter) {
    struct Case {
        double glideSeconds;
        ScrollPhase closingScrollPhase;
        MomentumPhase closingMomentumPhase;
    };
    for (const Case& c : {Case{0.05, ScrollPhase::cancelled, MomentumPhase::none},
                          Case{0.14, ScrollPhase::none, MomentumPhase::end}}) {
        SCOPED_TRACE(c.glideSeconds);
        EXPECT_EQ(world.platform.events.inject(wheelNotch()).decision, Decision::swallowed);
        world.advance(c.glideSeconds);
        ASSERT_FALSE(world.takePosts().empty());

        EXPECT_EQ(world.press(4).decision, Decision::swallowed);  // back
        const auto closing = world.takePosts();
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].scrollPhase, c.closingScrollPhase);
        EXPECT_EQ(closing[0].momentumPhase, c.closingMomentumPhase);
        EXPECT_EQ(closing[0].sourceUserData, Event::scrollMarker);
        EXPECT_EQ(world.release(4).decision, Decision::swallowed);
        EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor));
        world.advance(1.0);
        EXPECT_TRUE(world.takePosts().empty()) << "nothing after the closing event";
        EXPECT_EQ(world.platform.runLoop.activeTimerCount(), 0u);
    }
}

TEST_F(EventTapManagerTest, RoutingStateGoneLetsEverythingPassAndStartDoesNothing) {
    world.dropRouting();
    EXPECT_EQ(world.press(4).decision, Decision::passed);
    EXPECT_EQ(world.release(4).decision, Decision::passed);
    world.manager->stop();
    world.manager->start();
    EXPECT_EQ(world.platform.events.tapCount(), 0u);
    EXPECT_EQ(world.press(4).decision, Decision::untapped);
}

// One press and release of a button under one profile: what the tap decides for each half,
// and what is posted for it (replayed clicks at the cursor, key events).
struct ButtonCase {
    const char* name;
    std::function<void(DeviceProfile&)> profile;
    std::int64_t button;
    bool pressSwallowed;
    bool releaseSwallowed;
    std::vector<Event> posted;
};

void noChange(DeviceProfile&) {}

TEST_F(EventTapManagerTest, ButtonOutcomes) {
    const std::vector<Event> upArrowWithControl{
        keyEvent(59, true, 0x40000), keyEvent(126, true, 0x840000), keyEvent(126, false, 0x840000),
        keyEvent(59, false, 0x840000)};
    const ButtonCase cases[] = {
        {"back on 4 clicks button 3", noChange, 4, true, true, replayedClicks(3, cursor)},
        {"forward on 5 clicks button 4", noChange, 5, true, true, replayedClicks(4, cursor)},
        {"disabled swallows both and does nothing",
         [](DeviceProfile& p) { p.button3Action = ButtonAction::disabled; },
         3,
         true,
         true,
         {}},
        {"plain button passes both", noChange, 3, false, false, {}},
        {"gesture button without a gesture replays its click", noChange, 2, true, true,
         replayedClicks(2, cursor)},
        {"gesture button with an action runs the action",
         [](DeviceProfile& p) { p.button2Action = ButtonAction::missionControl; }, 2, true, true,
         upArrowWithControl},
        {"middle button remapped, gestures off",
         [](DeviceProfile& p) {
             p.gesturesEnabled = false;
             p.button2Action = ButtonAction::missionControl;
         },
         2, true, true, upArrowWithControl},
        {"middle button, gestures off, default action",
         [](DeviceProfile& p) { p.gesturesEnabled = false; },
         2,
         false,
         false,
         {}},
        {"button above 5 that is no gesture button passes", noChange, 7, false, false, {}},
        {"button above 5 that is a gesture button replays its click",
         [](DeviceProfile& p) {
             p.gestureButtonNumbers = {2, 7};
         },
         7, true, true, replayedClicks(7, cursor)},
        {"a listed button beyond 31 is never tracked",
         [](DeviceProfile& p) {
             p.gestureButtonNumbers = {2, 40};
         },
         40,
         false,
         false,
         {}},
        {"custom shortcut without a recording swallows both",
         [](DeviceProfile& p) { p.button3Action = ButtonAction::customShortcut; },
         3,
         true,
         true,
         {}},
        {"play/pause presses F8 alone",
         [](DeviceProfile& p) { p.button5Action = ButtonAction::playPause; },
         5,
         true,
         true,
         {keyEvent(100, true, 0), keyEvent(100, false, 0)}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventTapWorld w;
        w.platform.events.setCursorLocation(cursor);
        w.editProfile(c.profile);
        const Event press = Event::mouse(EventType::otherMouseDown, {10, 10}, c.button);
        const Event release = Event::mouse(EventType::otherMouseUp, {10, 10}, c.button);

        const Passage down = w.platform.events.inject(press);
        EXPECT_EQ(down.output, c.pressSwallowed ? std::nullopt : std::optional<Event>(press));

        const Passage up = w.platform.events.inject(release);
        EXPECT_EQ(up.output, c.releaseSwallowed ? std::nullopt : std::optional<Event>(release));
        EXPECT_EQ(w.takePosts(), c.posted);
        // The release took the press's action: a second release passes and runs nothing.
        EXPECT_EQ(w.platform.events.inject(release).output, release);
        EXPECT_TRUE(w.takePosts().empty());
        w.advance(1.0);
        EXPECT_TRUE(w.takePosts().empty()) << "nothing later either";
        w.takeLog();
        w.takeHaptics();
        w.expectNothingElse();
    }
}

TEST_F(EventTapManagerTest, ReplayedClicksComeRoundAndPassUntouched) {
    world.press(4);
    world.release(4);
    const auto posted = world.takePosts();
    ASSERT_EQ(posted.size(), 2u);
    world.advance();
    const auto& passages = world.platform.events.passages();
    ASSERT_EQ(passages.size(), 4u);
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(passages[i].origin, SimEventServices::Origin::posted);
        EXPECT_EQ(passages[i].decision, Decision::passed);
        EXPECT_EQ(passages[i].output, posted[i - 2]);
    }
    EXPECT_TRUE(world.takePosts().empty()) << "a replayed click is not remapped again";
}

TEST_F(EventTapManagerTest, AGestureDuringTheHoldReplacesTheButtonsOwnAction) {
    world.editProfile([](DeviceProfile& p) { p.button2Action = ButtonAction::back; });
    world.press(2, {100, 100});
    EXPECT_EQ(world.move({130, 100}).decision, Decision::swallowed);  // next space, at once
    EXPECT_EQ(world.release(2, {130, 100}).decision, Decision::swallowed);
    const std::vector<Event> nextSpace{keyEvent(59, true, 0x40000), keyEvent(124, true, 0x840000),
                                       keyEvent(124, false, 0x840000),
                                       keyEvent(59, false, 0x840000)};
    EXPECT_EQ(world.takePosts(), nextSpace) << "no click of button 3 after the gesture";
    world.advance(1.0);
    world.takeLog();
    world.takeHaptics();
}

TEST_F(EventTapManagerTest, MovementIsForwardedOnlyWhileAGestureButtonIsHeld) {
    EXPECT_EQ(world.move({200, 100}).decision, Decision::passed) << "no button held";
    world.press(2, {100, 100});
    EXPECT_EQ(world.drag({110, 100}, 2).decision, Decision::passed) << "below the threshold";
    EXPECT_EQ(world.drag({100, 130}, 2).decision, Decision::swallowed) << "decides the gesture";
    EXPECT_EQ(world.drag({100, 160}, 2).decision, Decision::passed) << "decided: passes again";
    world.release(2);
    EXPECT_EQ(world.move({100, 300}).decision, Decision::passed);
    world.advance(1.0);
    world.takePosts();
    world.takeLog();
    world.takeHaptics();
}

}  // namespace
}  // namespace corvel
