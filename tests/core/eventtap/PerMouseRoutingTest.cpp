// SPDX-License-Identifier: GPL-3.0-or-later
// Routing by the mouse each event names: with per-mouse profiles every mouse's events follow its
// own profile, two mice never share a glide or a hold, and the mouse in use reaches the central
// state now and then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"

namespace corvel {
namespace {

constexpr Point cursor{300, 200};
const MouseID trackball{1133, 16519, 7};
const MouseID gamingMouse{4660, 22136, 3};
const MouseID plainMouse{9, 9, 9};  // has no profile of its own

Event from(const MouseID& device, Event event) {
    event.device = device;
    return event;
}

Event notch(const MouseID& device) {
    Event wheel;
    wheel.type = EventType::scrollWheel;
    wheel.location = {5, 5};
    wheel.verticalScroll.lineDelta = -1;
    return from(device, wheel);
}

Event button(const MouseID& device, EventType type, std::int64_t number, Point at = {100, 100}) {
    return from(device, Event::mouse(type, at, number));
}

// The vertical pixels of the scroll events in `posts`, summed.
std::int64_t scrolledPixels(const std::vector<Event>& posts) {
    std::int64_t sum = 0;
    for (const Event& e : posts) {
        if (e.type == EventType::scrollWheel) sum += e.verticalScroll.pointDelta;
    }
    return sum;
}

struct PerMouseRoutingTest : EventTapTest {
    void SetUp() override {
        world.platform.events.setCursorLocation(cursor);
        world.state->devices = {MouseDevice{trackball.text(), "Trackball", 1133, 16519, "USB"},
                                MouseDevice{gamingMouse.text(), "Gaming", 4660, 22136, "USB"},
                                MouseDevice{plainMouse.text(), "Plain", 9, 9, "USB"}};
        world.state->applyToAllNonAppleMice = false;
        // The trackball scrolls the other way round from the default and keeps its middle
        // button; the gaming mouse has the strongest feel, gestures on button 3 and its
        // button 4 left alone.
        DeviceProfile inverted;
        inverted.invertScrollDirection = !inverted.invertScrollDirection;
        inverted.gesturesEnabled = false;
        world.state->updateProfile(inverted, trackball.text());
        DeviceProfile strong;
        strong.scrollPreset = ScrollPreset::extreme;
        strong.scrollPresetStrength = 2.0;
        strong.gestureButtonNumbers = {3};
        strong.button4Action = ButtonAction::systemDefault;
        world.state->updateProfile(strong, gamingMouse.text());
        // The selected mouse is neither, and its profile is the default one.
        world.state->activeDeviceID = std::string("1-2-3");
    }

    Passage inject(const Event& event) { return world.platform.events.inject(event); }
    // The pixels a whole glide of `event` scrolls (give or take the one a fraction may round).
    double glideOf(const Event& event) {
        EXPECT_EQ(inject(event).decision, Decision::swallowed);
        world.advance(1.0);
        return static_cast<double>(scrolledPixels(world.takePosts()));
    }
};

TEST_F(PerMouseRoutingTest, EachMouseScrollsAndClicksWithItsOwnProfile) {
    const double trackballGlide = glideOf(notch(trackball));
    const double gamingGlide = glideOf(notch(gamingMouse));
    const double plainGlide = glideOf(notch(plainMouse));
    EXPECT_LT(trackballGlide, 0) << "inverted";
    EXPECT_GT(plainGlide, 0);
    EXPECT_GT(gamingGlide, 2 * plainGlide) << "extreme at twice the strength goes much further";

    // Button 4: back for the trackball and the plain mouse, its own click on the gaming mouse.
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseDown, 4)).decision,
              Decision::swallowed);
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseDown, 4)).decision, Decision::passed);
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseUp, 4)).decision, Decision::passed);
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseUp, 4)).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor)) << "the trackball's back, once";

    // Gestures: button 3 on the gaming mouse only, none on the trackball.
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseDown, 2)).decision, Decision::passed);
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseUp, 2)).decision, Decision::passed);
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseDown, 3)).decision,
              Decision::swallowed);
    EXPECT_EQ(world.gestures().activeGestureButton(), 3);
    EXPECT_EQ(inject(button(gamingMouse, EventType::mouseMoved, 0, {140, 100})).decision,
              Decision::swallowed)
        << "next space";
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseUp, 3, {140, 100})).decision,
              Decision::swallowed);
    EXPECT_EQ(world.takePosts().size(), 4u) << "the space step's keys, no click";
    world.advance(1.0);
    world.takeLog();
    world.takeHaptics();
}

TEST_F(PerMouseRoutingTest, AMouseWithoutItsOwnProfileAndAnEventOfNoMouseFollowTheSelectedOne) {
    DeviceProfile selected;
    selected.scrollPresetStrength = 0.5;
    world.state->updateProfile(selected, "1-2-3");
    Event noMouse = notch(plainMouse);
    noMouse.device.reset();
    const double plainGlide = glideOf(notch(plainMouse));
    EXPECT_NEAR(glideOf(noMouse), plainGlide, 1);
    EXPECT_LT(plainGlide, 40) << "half strength";

    // Selecting the trackball changes what unprofiled mice do, never what the gaming mouse does.
    const double gamingBefore = glideOf(notch(gamingMouse));
    world.state->activeDeviceID = trackball.text();
    EXPECT_LT(glideOf(notch(plainMouse)), 0) << "now the trackball's inverted profile";
    EXPECT_NEAR(glideOf(notch(gamingMouse)), gamingBefore, 1);
}

TEST_F(PerMouseRoutingTest, WithTheSharedProfileEveryMouseUsesIt) {
    world.state->applyToAllNonAppleMice = true;
    const double shared = glideOf(notch(plainMouse));
    EXPECT_GT(shared, 0);
    EXPECT_NEAR(glideOf(notch(trackball)), shared, 1);
    EXPECT_NEAR(glideOf(notch(gamingMouse)), shared, 1);
}

// Another mouse's notch ends the glide with its closing event, as another application coming
// to the front does, and begins its own.
TEST_F(PerMouseRoutingTest, AnotherMousesNotchEndsTheGlideAndBeginsItsOwn) {
    inject(notch(trackball));
    world.advance(0.05);
    ASSERT_LT(scrolledPixels(world.takePosts()), 0);
    EXPECT_EQ(inject(notch(gamingMouse)).decision, Decision::swallowed);
    const auto posts = world.takePosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].scrollPhase, ScrollPhase::cancelled);
    world.advance(0.02);
    const auto next = world.takePosts();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].scrollPhase, ScrollPhase::began);
    EXPECT_GT(scrolledPixels(next), 0) << "the gaming mouse's own direction";

    // Another mouse's movement enters no glide and leaves it alone, as the glide's own does.
    EXPECT_EQ(inject(button(trackball, EventType::mouseMoved, 0, {5, 9})).decision,
              Decision::passed);
    world.advance(0.02);
    const auto goingOn = world.takePosts();
    ASSERT_FALSE(goingOn.empty());
    EXPECT_EQ(goingOn[0].scrollPhase, ScrollPhase::changed);
    world.advance(1.0);
    world.takePosts();
}

// A hold ended by another mouse: the held mouse's release is still swallowed (its press was),
// and runs the button's own action only if no gesture had begun.
TEST_F(PerMouseRoutingTest, AnotherMousesEventEndsAHoldWithoutHalfAClick) {
    struct Case {
        const char* name;
        double holdSeconds;  // before the gaming mouse moves
        std::vector<Event> atRelease;
    };
    // The replayed click comes where the pointer is by then.
    for (const Case& c :
         {Case{"tracking: the click is replayed", 0.0, replayedClicks(3, {100, 200})},
          Case{"panning: nothing more", 0.3, {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseDown, 3)).decision,
                  Decision::swallowed);
        world.advance(c.holdSeconds);
        if (c.holdSeconds > 0) {
            EXPECT_EQ(inject(button(gamingMouse, EventType::mouseMoved, 0, {100, 110})).decision,
                      Decision::swallowed);
        }
        inject(button(trackball, EventType::mouseMoved, 0, {50, 50}));
        EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
        EXPECT_EQ(inject(button(gamingMouse, EventType::mouseMoved, 0, {100, 200})).decision,
                  Decision::passed)
            << "the gaming mouse no longer pans";
        EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseUp, 3)).decision,
                  Decision::swallowed);
        world.advance(1.0);
        EXPECT_EQ(world.takePosts(), c.atRelease);
        world.takeLog();
        world.takeHaptics();
    }
}

TEST_F(PerMouseRoutingTest, TwoMiceHoldingTheSameButtonKeepTheirOwnActions) {
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseDown, 4)).decision,
              Decision::swallowed);  // back
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseDown, 4)).decision,
              Decision::passed);  // its own click: must not drop the trackball's entry
    EXPECT_EQ(inject(button(gamingMouse, EventType::otherMouseUp, 4)).decision, Decision::passed);
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseUp, 4)).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor));

    // A mouse unplugged with the button down drops only its own entry.
    inject(button(trackball, EventType::otherMouseDown, 4));
    inject(button(plainMouse, EventType::otherMouseDown, 4));
    world.platform.events.removeMouse(1U << 4, plainMouse);
    EXPECT_EQ(inject(button(plainMouse, EventType::otherMouseUp, 4)).decision, Decision::passed);
    EXPECT_EQ(inject(button(trackball, EventType::otherMouseUp, 4)).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), replayedClicks(3, cursor));
}

TEST_F(PerMouseRoutingTest, TheMouseInUseReachesTheStateAtMostFourTimesASecond) {
    std::vector<std::optional<std::string>> reported;
    const Subscription watching = world.state->lastUsedDeviceID.subscribeStored(
        [&](const std::optional<std::string>& id) { reported.push_back(id); });
    // Two mice moving at once, 1000 events each in a second.
    for (int i = 0; i < 2000; ++i) {
        const MouseID& device = i % 2 ? gamingMouse : trackball;
        inject(button(device, EventType::mouseMoved, 0, {static_cast<double>(i % 100), 5}));
        world.advance(0.0005);
    }
    EXPECT_LE(reported.size(), 4u);
    EXPECT_FALSE(reported.empty());
    // Then one mouse alone: it is the one in use within the interval.
    inject(button(trackball, EventType::mouseMoved, 0, {1, 1}));
    inject(button(trackball, EventType::mouseMoved, 0, {2, 1}));
    world.advance(EventTapManager::mouseInUseReportInterval);
    EXPECT_EQ(world.state->lastUsedDeviceID.get(), trackball.text());
    const std::size_t count = reported.size();
    inject(button(trackball, EventType::mouseMoved, 0, {3, 1}));
    world.advance(1.0);
    EXPECT_EQ(reported.size(), count) << "the same mouse again says nothing";
}

}  // namespace
}  // namespace corvel
