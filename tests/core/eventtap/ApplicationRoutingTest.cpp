// SPDX-License-Identifier: GPL-3.0-or-later
// Routing by the application in force: its own settings come before every mouse's, an Off rule
// or a pause in full screen lets every event pass, and the application in force is adopted
// between events, ending a glide rather than changing its settings midway.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"

namespace corvel {
namespace {

constexpr Point cursor{300, 200};
const MouseID trackball{1133, 16519, 7};

TrackedApplication application(std::string id, bool fullScreen = false) {
    TrackedApplication app;
    app.id = std::move(id);
    app.name = app.id;
    app.fullScreen = fullScreen;
    return app;
}

Event notch(std::optional<MouseID> device = std::nullopt) {
    Event wheel;
    wheel.type = EventType::scrollWheel;
    wheel.location = {5, 5};
    wheel.verticalScroll.lineDelta = -1;
    wheel.device = device;
    return wheel;
}

std::int64_t scrolledPixels(const std::vector<Event>& posts) {
    std::int64_t sum = 0;
    for (const Event& e : posts) {
        if (e.type == EventType::scrollWheel) sum += e.verticalScroll.pointDelta;
    }
    return sum;
}

struct ApplicationRoutingTest : EventTapTest {
    void SetUp() override {
        world.platform.events.setCursorLocation(cursor);
        // The terminal scrolls the other way round and at half strength; the game gets the
        // mouse untouched.
        world.state->addApplicationRule(application("org.gnome.Terminal"));
        world.state->addApplicationRule(application("supertuxkart"));
        world.state->setApplicationMode("supertuxkart", ApplicationMode::off);
        world.state->editedApplicationID = std::string("org.gnome.Terminal");
        DeviceProfile terminal = world.state->editedProfile();
        terminal.invertScrollDirection = !terminal.invertScrollDirection;
        terminal.scrollPresetStrength = 0.5;
        world.state->updateEditedProfile(terminal);
        world.state->editedApplicationID = std::nullopt;
    }

    Passage inject(const Event& event) { return world.platform.events.inject(event); }
    void inForce(std::optional<TrackedApplication> app) {
        world.state->noteApplicationInForce(app);
    }
    double glideOf(const Event& event) {
        EXPECT_EQ(inject(event).decision, Decision::swallowed);
        world.advance(1.0);
        return static_cast<double>(scrolledPixels(world.takePosts()));
    }
};

TEST_F(ApplicationRoutingTest, AnApplicationsOwnSettingsComeBeforeTheMousesAndTheShared) {
    // A mouse of its own profile, used with per-mouse profiles.
    world.state->devices = {MouseDevice{trackball.text(), "Trackball", 1133, 16519, "USB"}};
    world.state->applyToAllNonAppleMice = false;
    DeviceProfile strong;
    strong.scrollPresetStrength = 2.0;
    world.state->updateProfile(strong, trackball.text());

    const double shared = glideOf(notch());
    const double trackballs = glideOf(notch(trackball));
    EXPECT_GT(trackballs, 1.5 * shared);

    inForce(application("org.gnome.Terminal"));
    EXPECT_EQ(world.state->profileInForceName(), "application:org.gnome.Terminal");
    const double terminals = glideOf(notch(trackball));
    EXPECT_LT(terminals, 0) << "the terminal's direction, whichever mouse";
    EXPECT_NEAR(glideOf(notch()), terminals, 1);
    EXPECT_LT(-terminals, shared) << "at the terminal's half strength";

    // An application without a rule, and none at all, fall back to the mouse, then the shared.
    inForce(application("org.gnome.Nautilus"));
    EXPECT_NEAR(glideOf(notch(trackball)), trackballs, 1);
    EXPECT_EQ(world.state->profileInForceName(), trackball.text()) << "the mouse in use";
    inForce(std::nullopt);
    EXPECT_NEAR(glideOf(notch()), shared, 1);
}

// Off is the switch turned off for one application: wheel, remapped buttons and gesture
// buttons all reach it as they came, and nothing is posted.
TEST_F(ApplicationRoutingTest, AnOffRuleAndAFullScreenPauseLetEveryEventPass) {
    struct Case {
        const char* name;
        TrackedApplication app;
        bool pauseInFullScreen;
        bool passes;
    };
    for (const Case& c :
         {Case{"off", application("supertuxkart"), false, true},
          Case{"full screen, paused", application("org.gnome.Totem", true), true, true},
          Case{"full screen, not paused", application("org.gnome.Totem", true), false, false},
          Case{"paused, not full screen", application("org.gnome.Totem"), true, false}}) {
        SCOPED_TRACE(c.name);
        world.state->pauseInFullScreen = c.pauseInFullScreen;
        inForce(c.app);
        const Decision expected = c.passes ? Decision::passed : Decision::swallowed;
        EXPECT_EQ(inject(notch()).decision, expected);
        EXPECT_EQ(inject(Event::mouse(EventType::otherMouseDown, cursor, 4)).decision, expected);
        EXPECT_EQ(inject(Event::mouse(EventType::otherMouseUp, cursor, 4)).decision, expected);
        EXPECT_EQ(inject(Event::mouse(EventType::otherMouseDown, cursor, 2)).decision, expected);
        EXPECT_EQ(inject(Event::mouse(EventType::otherMouseUp, cursor, 2)).decision, expected);
        world.advance(1.0);
        EXPECT_EQ(world.takePosts().empty(), c.passes);
        inForce(std::nullopt);
        world.advance(1.0);
        world.takePosts();
        world.takeLog();
    }
}

// The application in force comes in between two events. A glide under way ends there with its
// closing event, as when another application comes to the front, and the next notch begins a
// glide of the new application's own settings: a glide never changes its settings midway.
TEST_F(ApplicationRoutingTest, ASwitchOfApplicationEndsTheGlideAndTheNextNotchFollowsTheNewRule) {
    inForce(application("org.gnome.Nautilus"));
    inject(notch());
    world.advance(0.05);
    ASSERT_GT(scrolledPixels(world.takePosts()), 0);

    inForce(application("org.gnome.Terminal"));
    const auto closing = world.takePosts();
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].scrollPhase, ScrollPhase::cancelled);
    world.advance(0.05);
    EXPECT_TRUE(world.takePosts().empty()) << "nothing of the old glide after its end";

    EXPECT_EQ(inject(notch()).decision, Decision::swallowed);
    world.advance(0.02);
    const auto next = world.takePosts();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].scrollPhase, ScrollPhase::began);
    EXPECT_LT(scrolledPixels(next), 0) << "the terminal's direction";
    world.advance(1.0);
    world.takePosts();

    // The same application reported again (its full-screen state, say) is no switch.
    inject(notch());
    world.advance(0.05);
    world.takePosts();
    inForce(application("org.gnome.Terminal", true));
    world.advance(0.02);
    const auto goingOn = world.takePosts();
    ASSERT_FALSE(goingOn.empty());
    EXPECT_EQ(goingOn[0].scrollPhase, ScrollPhase::changed);
    world.advance(1.0);
    world.takePosts();
}

// Moving into an application Corvel lets alone ends what was under way as switching off does:
// no hold is left to take the pointer over when the user comes back, and the button that was
// held reaches the application as it comes.
TEST_F(ApplicationRoutingTest, AHoldUnderWayEndsWhenTheApplicationIsLetAlone) {
    EXPECT_EQ(inject(Event::mouse(EventType::otherMouseDown, cursor, 2)).decision,
              Decision::swallowed);
    ASSERT_EQ(world.gestures().activeGestureButton(), 2);
    EXPECT_EQ(inject(Event::mouse(EventType::otherMouseDown, cursor, 4)).decision,
              Decision::swallowed);
    inForce(application("supertuxkart"));
    EXPECT_EQ(world.gestures().activeGestureButton(), std::nullopt);
    EXPECT_EQ(inject(Event::mouse(EventType::otherMouseUp, cursor, 2)).decision, Decision::passed);
    EXPECT_EQ(inject(Event::mouse(EventType::otherMouseUp, cursor, 4)).decision, Decision::passed);

    inForce(application("org.gnome.Nautilus"));
    EXPECT_EQ(inject(Event::mouse(EventType::mouseMoved, {400, 200}, 0)).decision, Decision::passed)
        << "no hold left over";
    EXPECT_EQ(inject(Event::mouse(EventType::otherMouseUp, cursor, 4)).decision, Decision::passed)
        << "no Back left over";
    world.advance(1.0);
    world.takeLog();
}

// Over Corvel's own window the pages' choice is in force, so the Scrolling page's test list
// scrolls as the application being edited will; with nothing edited, the mouse's profile.
TEST_F(ApplicationRoutingTest, OverCorvelsOwnWindowTheApplicationBeingEditedIsInForce) {
    TrackedApplication corvel = application("corvel");
    corvel.isThisProgram = true;
    inForce(corvel);
    const double mouses = glideOf(notch());
    EXPECT_GT(mouses, 0);
    world.state->editedApplicationID = std::string("org.gnome.Terminal");
    EXPECT_LT(glideOf(notch()), 0);
    world.state->editedApplicationID = std::string("supertuxkart");  // off: nothing to edit
    EXPECT_NEAR(glideOf(notch()), mouses, 1);
    EXPECT_FALSE(world.state->addApplicationRule(corvel)) << "no rule for Corvel itself";
}

}  // namespace
}  // namespace corvel
