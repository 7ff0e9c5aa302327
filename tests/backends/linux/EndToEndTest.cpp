// SPDX-License-Identifier: GPL-3.0-or-later
// The whole router on mocked Linux devices: what a real mouse's input becomes on the clone and
// the virtual keyboard.
#include <gtest/gtest.h>

#include <cmath>

#include "LinuxWorld.h"
#include "core/gestures/GestureManager.h"

namespace corvel::test {
namespace {

std::int64_t sum(const std::vector<RawEvent>& events, std::uint16_t type, std::uint16_t code) {
    std::int64_t total = 0;
    for (const RawEvent& e : events) {
        if (e.type == type && e.code == code) total += e.value;
    }
    return total;
}

TEST(LinuxEndToEnd, ANotchGlidesOutAsHighResolutionUnitsWithNoUnitLost) {
    RoutedLinuxWorld w;
    auto mouse = w.addMouse({.rels = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES}});
    w.startRouting();
    ASSERT_TRUE(w.state->isEventTapRunning.get());
    mouse.node->send({{EV_REL, REL_WHEEL, 1}, {EV_REL, REL_WHEEL_HI_RES, 120}});
    w.pump();
    w.platform.runLoop.advanceBy(2.0);

    double pixels = 0;
    for (const Event& e : w.spy->posts) {
        ASSERT_EQ(e.type, EventType::scrollWheel);
        pixels += static_cast<double>(e.verticalScroll.pointDelta);
    }
    EXPECT_GT(w.spy->posts.size(), 5u);  // a glide, not a jump
    // One notch of the default profile (the aggressive preset, scrolling inverted).
    EXPECT_EQ(pixels, -64);
    const auto out = w.cloneEvents("Test Wheel Mouse");
    const std::int64_t units = sum(out, EV_REL, REL_WHEEL_HI_RES);
    EXPECT_EQ(units, static_cast<std::int64_t>(std::trunc(pixels * 120 / 53)));  // -144.9
    // Classic steps for every whole notch sent, and none for the swallowed notch itself.
    EXPECT_EQ(sum(out, EV_REL, REL_WHEEL), units / 120);
    EXPECT_EQ(sum(out, EV_REL, REL_HWHEEL_HI_RES), 0);
}

TEST(LinuxEndToEnd, AGestureButtonHeldAndMovedPressesTheDesktopActionsKeys) {
    RoutedLinuxWorld w;
    auto mouse = w.addMouse();
    w.startRouting();
    mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});
    w.pump();
    for (int i = 0; i < 4; ++i)
        mouse.node->send({{EV_REL, REL_X, 10}});
    w.pump();
    mouse.node->send({{EV_KEY, BTN_MIDDLE, 0}});
    w.pump();
    w.platform.runLoop.advanceBy(0.1);

    // Next space on a desktop without known bindings: Ctrl+Alt+Right, pressed on the virtual
    // keyboard.
    const std::vector<RawEvent> keys{
        {EV_KEY, KEY_LEFTCTRL, 1}, {EV_SYN, SYN_REPORT, 0},   {EV_KEY, KEY_LEFTALT, 1},
        {EV_SYN, SYN_REPORT, 0},   {EV_KEY, KEY_RIGHT, 1},    {EV_SYN, SYN_REPORT, 0},
        {EV_KEY, KEY_RIGHT, 0},    {EV_SYN, SYN_REPORT, 0},   {EV_KEY, KEY_LEFTALT, 0},
        {EV_SYN, SYN_REPORT, 0},   {EV_KEY, KEY_LEFTCTRL, 0}, {EV_SYN, SYN_REPORT, 0}};
    EXPECT_EQ(w.cloneEvents("Corvel virtual keyboard"), keys);
    // The gesture button's press and release never reached the desktop.
    EXPECT_EQ(sum(w.cloneEvents("Test Wheel Mouse"), EV_KEY, BTN_MIDDLE), 0);
    for (const RawEvent& e : w.cloneEvents("Test Wheel Mouse"))
        EXPECT_NE(e.type, EV_KEY);
}

TEST(LinuxEndToEnd, UnpluggingWithButtonsDownReleasesThemAndEndsTheGlide) {
    RoutedLinuxWorld w;
    auto mouse = w.addMouse();
    w.startRouting();
    mouse.node->send({{EV_KEY, BTN_LEFT, 1}});    // passes: the clone holds it
    mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});  // a gesture hold: swallowed
    w.pump();
    ASSERT_TRUE(w.manager->gestureManager().activeGestureButton());
    mouse.node->send({{EV_REL, REL_WHEEL, 1}});
    w.pump();
    w.platform.runLoop.advanceBy(0.05);
    ASSERT_FALSE(w.spy->posts.empty());
    const std::size_t postsBefore = w.spy->posts.size();

    w.input.removeMouse(mouse);
    w.pump();
    std::vector<RawEvent> buttons;
    for (const RawEvent& e : w.cloneEvents("Test Wheel Mouse")) {
        if (e.type == EV_KEY) buttons.push_back(e);
    }
    const std::vector<RawEvent> expected{{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}};
    EXPECT_EQ(buttons, expected);
    EXPECT_TRUE(w.input.uinput().device("Test Wheel Mouse").destroyed);
    EXPECT_FALSE(w.manager->gestureManager().activeGestureButton());
    // The glide ended with its closing event, and nothing follows it.
    ASSERT_GT(w.spy->posts.size(), postsBefore);
    EXPECT_EQ(w.spy->posts.back().scrollPhase, ScrollPhase::cancelled);
    const std::size_t afterUnplug = w.spy->posts.size();
    w.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(w.spy->posts.size(), afterUnplug);
    EXPECT_EQ(w.events->mouseCount(), 0u);
}

// The supervisor on the mouse's own clock: the test says when input came and when the loop
// stalled, and the supervisor really lets go of the grabs and the buttons the copy holds.
struct StalledWorld : RoutedLinuxWorld {
    bool inputWaiting = true;
    StallSupervisor* supervisor = nullptr;
    MockInput::Mouse mouse;

    StalledWorld() {
        mouse = addMouse();
        auto owned = std::make_unique<StallSupervisor>(
            [this] { return input.clock().now(); },
            [this](const std::vector<int>&) { return inputWaiting; }, StallSupervisor::letGo);
        supervisor = owned.get();
        startRouting(std::move(owned));
        supervisor->stop();  // the test makes the checks itself
    }

    // Input comes and the loop leaves it unread for longer than the supervisor allows;
    // whatever the mouse sends from then on is stamped after the trip.
    bool stall() {
        input.clock().advance(0.001);
        const double waitingSince = input.clock().now();
        input.clock().advance(StallSupervisor::maxSilence + 0.05);
        const bool tripped = supervisor->check(waitingSince);
        input.clock().advance(0.01);
        return tripped;
    }

    std::vector<RawEvent> cloneButtons() {
        std::vector<RawEvent> buttons;
        for (const RawEvent& e : cloneEvents("Test Wheel Mouse")) {
            if (e.type == EV_KEY) buttons.push_back(e);
        }
        return buttons;
    }
};

TEST(LinuxEndToEnd, InputSentDuringAStallReachesTheDesktopOnceInOrder) {
    StalledWorld w;
    ASSERT_TRUE(w.mouse.node->grabbed());
    // The loop is stuck: a move and a click wait in the kernel's queue while the mouse is
    // still grabbed.
    w.mouse.node->send({{EV_REL, REL_X, 3}});
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 1}});
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 0}});
    ASSERT_TRUE(w.stall());
    EXPECT_FALSE(w.mouse.node->grabbed());  // input now goes straight to the desktop
    // Sent after the trip: the desktop has it directly, and it must not arrive twice.
    w.mouse.node->send({{EV_REL, REL_Y, 7}});
    w.pump();

    // What waited went out through the copy, in order; then the mouse was taken again.
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse"), (std::vector<RawEvent>{{EV_REL, REL_X, 3},
                                                                        {EV_SYN, SYN_REPORT, 0},
                                                                        {EV_KEY, BTN_LEFT, 1},
                                                                        {EV_SYN, SYN_REPORT, 0},
                                                                        {EV_KEY, BTN_LEFT, 0},
                                                                        {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_TRUE(w.mouse.node->grabbed());
    w.mouse.node->send({{EV_REL, REL_X, 1}});
    w.pump();
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse").size(), 8u);  // routed again
}

TEST(LinuxEndToEnd, AButtonHeldThroughAStallIsReleasedOnTheCopyOnce) {
    StalledWorld w;
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 1}});  // a drag under way: the copy holds it
    w.pump();
    ASSERT_TRUE(w.stall());
    // The supervisor let nothing stay pressed while the loop was stuck.
    EXPECT_EQ(w.cloneButtons(),
              (std::vector<RawEvent>{{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}}));
    // The real release went to the desktop directly; the loop comes back, sends no second
    // release, and takes the mouse again now that nothing is pressed.
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 0}});
    w.pump();
    w.events->drainAll();
    EXPECT_EQ(w.cloneButtons(),
              (std::vector<RawEvent>{{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}}));
    EXPECT_TRUE(w.mouse.node->grabbed());
}

TEST(LinuxEndToEnd, AStalledLoopLetsTheMouseGoUntilItComesBack) {
    StalledWorld w;
    ASSERT_TRUE(w.mouse.node->grabbed());
    w.mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});  // a gesture hold under way
    w.pump();
    ASSERT_TRUE(w.manager->gestureManager().activeGestureButton());

    ASSERT_TRUE(w.stall());
    EXPECT_FALSE(w.mouse.node->grabbed());

    // The loop comes back: the button is still down, so the hold stays and the grab waits for
    // the button to come up; that release reaches the desktop directly, and once the mouse is
    // taken again the router hears that input went past it, and ends the hold.
    w.events->drainAll();
    EXPECT_TRUE(w.manager->gestureManager().activeGestureButton());
    EXPECT_FALSE(w.mouse.node->grabbed());
    w.mouse.node->send({{EV_KEY, BTN_MIDDLE, 0}});
    w.pump();
    EXPECT_TRUE(w.mouse.node->grabbed());
    EXPECT_FALSE(w.manager->gestureManager().activeGestureButton());
    EXPECT_TRUE(w.state->isEventTapRunning.get());
    // Input from then on is routed again.
    w.mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});
    w.pump();
    EXPECT_TRUE(w.manager->gestureManager().activeGestureButton());
}

// A mouse plugged in and grabbed after the supervisor let go, before the loop took the trip,
// was never let go of: it stays grabbed and routed, not taken for one another program holds.
TEST(LinuxEndToEnd, AMouseGrabbedBetweenATripAndTheLoopsReturnStaysRouted) {
    StalledWorld w;
    ASSERT_TRUE(w.stall());
    auto second = w.addMouse({.name = "Second Mouse"}, 9, true);
    w.pump();
    EXPECT_TRUE(second.node->grabbed());
    EXPECT_TRUE(w.mouse.node->grabbed());  // the first is taken again
    second.node->send({{EV_KEY, BTN_MIDDLE, 1}});
    w.pump();
    EXPECT_TRUE(w.manager->gestureManager().activeGestureButton());
    for (const std::string& line : w.log.lines())
        EXPECT_EQ(line.find("held by another program"), std::string::npos) << line;
}

TEST(LinuxEndToEnd, ThreeStallsInAMinuteLeaveTheMouseWithTheDesktop) {
    StalledWorld w;
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(trip);
        ASSERT_TRUE(w.stall());
        w.events->drainAll();
        w.pump();
        EXPECT_EQ(w.mouse.node->grabbed(), trip < 3);
    }
    // The tap is lost: the router stops and the user reads why instead of the permission
    // sentence; every later start is refused with the same reason.
    EXPECT_FALSE(w.state->isEventTapRunning.get());
    const UserMessage reason(std::string(StallPolicy::releasedForGoodMessage));
    EXPECT_EQ(w.state->runtimeMessage.get(), reason);
    w.manager->start();
    EXPECT_FALSE(w.state->isEventTapRunning.get());
    EXPECT_EQ(w.state->runtimeMessage.get(), reason);
    w.platform.runLoop.advanceBy(1.0);
    EXPECT_FALSE(w.mouse.node->grabbed());
    EXPECT_EQ(w.events->mouseCount(), 0u);
}

TEST(LinuxEndToEnd, StallsFurtherApartThanAMinuteDoNotAddUp) {
    StalledWorld w;
    for (int trip = 0; trip < 4; ++trip) {
        ASSERT_TRUE(w.stall());
        w.input.clock().advance(30);  // two trips a minute, never three
        w.events->drainAll();
        w.pump();
    }
    EXPECT_TRUE(w.mouse.node->grabbed());
    EXPECT_FALSE(w.events->tapRefusalReason());
}

TEST(LinuxEndToEnd, StoppedFromTheTerminalTheMouseGoesBackToTheDesktopWithNothingPressed) {
    RoutedLinuxWorld w;
    auto mouse = w.addMouse();
    w.startRouting();
    mouse.node->send({{EV_KEY, BTN_LEFT, 1}});
    w.pump();
    mouse.node->send({{EV_REL, REL_X, 2}});  // not read yet when the stop comes
    w.events->suspend();
    EXPECT_FALSE(mouse.node->grabbed());
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse"), (std::vector<RawEvent>{{EV_KEY, BTN_LEFT, 1},
                                                                        {EV_SYN, SYN_REPORT, 0},
                                                                        {EV_REL, REL_X, 2},
                                                                        {EV_SYN, SYN_REPORT, 0},
                                                                        {EV_KEY, BTN_LEFT, 0},
                                                                        {EV_SYN, SYN_REPORT, 0}}));
    // Going on, the mouse is taken again once its button is up.
    w.input.clock().advance(1.0);
    w.events->resume();
    EXPECT_FALSE(mouse.node->grabbed());
    mouse.node->send({{EV_KEY, BTN_LEFT, 0}});
    w.pump();
    EXPECT_TRUE(mouse.node->grabbed());
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse").size(), 6u);
}

TEST(LinuxEndToEnd, StoppingTheTapPassesOnWhatTheMouseSentMeanwhile) {
    RoutedLinuxWorld w;
    auto mouse = w.addMouse();
    w.startRouting();
    mouse.node->send({{EV_REL, REL_X, 4}});  // queued when the tap goes
    w.manager->stop();
    EXPECT_FALSE(mouse.node->grabbed());
    const auto copy = w.input.uinput().device("Test Wheel Mouse");
    EXPECT_EQ(copy.events, (std::vector<RawEvent>{{EV_REL, REL_X, 4}, {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_TRUE(copy.destroyed);
}

}  // namespace
}  // namespace corvel::test
