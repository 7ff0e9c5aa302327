// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/eventtap/EventTapWorld.h"
#include "core/gestures/GestureManager.h"
#include "core/gestures/PanTuning.h"

namespace corvel {
namespace {

// Expected values below are worked out by hand from the pan formulas: S = 2.35 and D = 0.62
// unless a test says otherwise, samples of d points over dt seconds give s = d / dt / 2200,
// gain (0.82 + 0.65 s) S, velocity 0.38 step / dt + 0.62 old; a coast step of dt decays by
// exp(-k dt) with k from 15 - 7.8 D (slow) to 10.5 - 5.7 D (at 2600 points per second and
// above).

constexpr Point start{500, 400};
constexpr double tick = 1.0 / 240;  // the inertia timer's period

// A pan scroll as it must reach the session: whole pixels on both wheels, no line deltas, our
// marker, continuous, no phases and no flags.
Event panScroll(std::int32_t wheel1, std::int32_t wheel2, Point at) {
    Event e;
    e.type = EventType::scrollWheel;
    e.location = at;
    e.verticalScroll = {0, Fixed16_16::fromRaw(wheel1 * 65536), wheel1};
    e.horizontalScroll = {0, Fixed16_16::fromRaw(wheel2 * 65536), wheel2};
    e.isContinuous = true;
    e.sourceUserData = 0xCAFE;
    return e;
}

// The wheel values of posted pan scrolls, vertical first.
using Wheels = std::vector<std::pair<std::int64_t, std::int64_t>>;
Wheels wheels(const std::vector<Event>& posts) {
    Wheels values;
    for (const Event& e : posts)
        values.emplace_back(e.verticalScroll.pointDelta, e.horizontalScroll.pointDelta);
    return values;
}

// The pointer movement whose sample, counted over the longest sample interval (1/30 s), scrolls
// by (stepY, stepX) at `sensitivity`: the gain grows with the movement's length, so the length is
// found by bisection.
Point movementFor(double stepY, double stepX, double sensitivity) {
    const double length = std::hypot(stepX, stepY);
    const auto stepOf = [&](double movement) {
        const double speed = movement / PanTuning::longestSampleInterval / PanTuning::speedScale;
        return PanTuning::gain(speed, sensitivity) * movement;
    };
    double low = 0.0;
    double high = length / (PanTuning::restGain * sensitivity);
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (stepOf(mid) < length ? low : high) = mid;
    }
    const double scale = low / length;
    return {stepX * scale, stepY * scale};
}

// Drives one hold of gesture button 2 in a world and watches the coast after it.
struct PanDriver {
    EventTapWorld& world;
    Point pointer = start;

    GestureManager& gestures() { return world.gestures(); }
    double now() const { return world.platform.clock.now(); }
    // The inertia timer is the only timer these worlds run.
    bool coasting() const { return world.platform.runLoop.activeTimerCount() == 1; }
    std::size_t timers() const { return world.platform.runLoop.activeTimerCount(); }

    // Holds the button past the hold delay; a movement of nothing then enters pan mode.
    void enterPanMode() {
        ASSERT_EQ(world.press(2, start).decision, Decision::swallowed);
        world.advance(0.2);
        ASSERT_EQ(world.drag(start, 2).decision, Decision::swallowed);
        EXPECT_EQ(world.takeLog(),
                  (std::vector<std::string>{"🎮 Gesture tracking started for button 2",
                                            "🎯 Pan scroll mode started"}));
        EXPECT_EQ(world.takeHaptics().size(), 1u);
    }
    // Moves the pointer by (dx, dy), `seconds` from now, with the button held.
    Passage dragBy(double seconds, double dx, double dy) {
        world.advance(seconds);
        pointer = {pointer.x + dx, pointer.y + dy};
        return world.drag(pointer, 2);
    }
    // Timer ticks one by one: the timer keeps to its own schedule, and a single longer step
    // could stop short of the last tick by a rounding.
    void advanceTicks(int count) {
        for (int i = 0; i < count; ++i)
            world.advance(tick);
    }
    // Releases the button and lets the deferred inertia start run.
    void release() {
        ASSERT_EQ(world.release(2, pointer).decision, Decision::swallowed);
        world.advance(0.0);
    }
    // A pan that leaves 4742.4 points per second (52 points in 1/240 s: 0.38 · 52 · 240),
    // released.
    void flick() {
        enterPanMode();
        dragBy(tick, 0, 40);
        world.takePosts();
        release();
        ASSERT_TRUE(coasting());
    }

    // What each timer tick posted, until the coast ends.
    std::vector<std::vector<Event>> coastToTheEnd() {
        std::vector<std::vector<Event>> ticks;
        while (coasting() && ticks.size() < 10000) {
            world.advance(tick);
            ticks.push_back(world.takePosts());
        }
        return ticks;
    }

    // In pan mode: a drag 0.1 s after the last sample (counted as 1/30 s) whose step is exactly
    // (stepY, stepX) at the hold's sensitivity.
    Passage stepBy(double stepY, double stepX) {
        const Point movement = movementFor(stepY, stepX, sensitivity);
        return dragBy(0.1, movement.x, movement.y);
    }
    // In pan mode: reads the carried fractions back through what they make the next two drags
    // post. A step to just short of two pixels beyond the carry (in its direction) posts one,
    // leaving just short of a pixel carried; a step of a little more than a pixel then posts
    // two. Leaves carries of about `tolerance` behind.
    void expectCarries(double carryY, double carryX, double tolerance = 0.001) {
        const double signY = carryY < 0 ? -1.0 : 1.0;
        const double signX = carryX < 0 ? -1.0 : 1.0;
        const auto whole = [&](double sign, int pixels) {
            return static_cast<std::int64_t>(sign * pixels);
        };
        stepBy(signY * (2 - std::abs(carryY) - tolerance),
               signX * (2 - std::abs(carryX) - tolerance));
        EXPECT_EQ(wheels(world.takePosts()), (Wheels{{whole(signY, 1), whole(signX, 1)}}))
            << "a carry larger than expected";
        stepBy(signY * (1 + 2 * tolerance), signX * (1 + 2 * tolerance));
        EXPECT_EQ(wheels(world.takePosts()), (Wheels{{whole(signY, 2), whole(signX, 2)}}))
            << "a carry smaller than expected";
    }

    double sensitivity = 2.35;  // the profile's, taken at the press
};

struct GesturePanTest : EventTapTest {
    PanDriver pan{world};
    GestureManager& gestures = world.gestures();
};

TEST_F(GesturePanTest, TenPointsOverAHundredTwentiethOfASecondPost27PixelsAndCarryTheRest) {
    pan.enterPanMode();
    const double sampleTime = pan.now() + 1.0 / 120;
    EXPECT_EQ(pan.dragBy(1.0 / 120, 0, 10).decision, Decision::swallowed);

    // s = 10 / (1/120) / 2200 ≈ 0.545; gain (0.82 + 0.65 s) · 2.35 ≈ 2.760; step ≈ 27.60.
    EXPECT_NEAR(PanTuning::gain(10.0 * 120 / 2200, 2.35), 2.760, 5e-4);
    EXPECT_EQ(world.takeTimedPosts(),
              (std::vector<TimedEvent>{{panScroll(27, 0, pan.pointer), sampleTime}}));

    // The velocity, 0.38 · 27.60 · 120 ≈ 1258.6 from rest, and the carried 0.60 show in the
    // coast. Between 520 and 1300 points per second it steps every second tick, 1/120 s at a
    // time, the first tick only starting its clock. Third tick: k ≈ 8.616, speed ≈ 1171.4, a
    // step of 9.76 plus 0.60 posts 10. Fifth: k ≈ 8.723, speed ≈ 1089.3, 9.08 plus 0.36 posts 9.
    pan.release();
    pan.advanceTicks(2);
    EXPECT_TRUE(world.takePosts().empty());
    pan.advanceTicks(1);
    EXPECT_EQ(world.takeTimedPosts(),
              (std::vector<TimedEvent>{{panScroll(10, 0, pan.pointer), pan.now()}}));
    pan.advanceTicks(2);
    EXPECT_EQ(wheels(world.takePosts()), (Wheels{{9, 0}}));
    gestures.stop();
}

TEST_F(GesturePanTest, FortyPointsInOneOutputIntervalAreLimitedTo52) {
    pan.enterPanMode();
    pan.dragBy(tick, -40, 0);
    // s ≈ 4.36 is above full speed: gain 1.47 · 2.35 ≈ 3.45, step ≈ 138 limited to 52.
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(0, -52, pan.pointer)});

    // The limited step leaves no carry and a velocity of -0.38 · 52 · 240 = -4742.4. Above
    // 2600 points per second the fast rate 6.966 applies: the second tick takes it to ≈ -4606.7
    // and posts -19 of its 19.19 points, the third ≈ -4474.9, 18.65 - 0.19: -18.
    pan.release();
    pan.advanceTicks(3);
    EXPECT_EQ(wheels(world.takePosts()), (Wheels{{0, -19}, {0, -18}}));
    gestures.stop();
}

TEST_F(GesturePanTest, PostedStepsKeepTheirFractionsTruncatingTowardZero) {
    // At the lowest sensitivity the smallest steps here take movements above the floor.
    world.editProfile([](DeviceProfile& p) { p.panSensitivity = 1.0; });
    pan.sensitivity = 1.0;
    pan.enterPanMode();
    // Each step's fractions show in what the next steps post.
    struct Step {
        double y, x;
        Wheels posted;
    };
    const Step steps[] = {
        {0.6, 0, {}},                                  // below a pixel: nothing posted, 0.6 carried
        {0.6, 0, {{1, 0}}},                            // 1.2: one pixel, 0.2 carried
        {0, -0.6, {}},          {0, -0.6, {{0, -1}}},  // -0.2 carried
        {-1.7, 2.5, {{-1, 2}}},                        // -1.5 and 2.3: toward zero, not down
        {0.5, -0.3, {}},         // the -0.5 and 0.3 carried make nothing of these
        {0.99, -0.99, {}},       // so nothing was left over either
        {0.5, -0.5, {{1, -1}}},  // but 0.99 and -0.99 carried
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.y << ", " << step.x);
        EXPECT_EQ(pan.stepBy(step.y, step.x).decision, Decision::swallowed);
        const std::vector<Event> posted = world.takePosts();
        EXPECT_EQ(wheels(posted), step.posted);
        // Whole pixels in every field, at the pointer.
        for (const Event& e : posted) {
            EXPECT_EQ(e, panScroll(static_cast<std::int32_t>(e.verticalScroll.pointDelta),
                                   static_cast<std::int32_t>(e.horizontalScroll.pointDelta),
                                   pan.pointer));
        }
    }
    gestures.stop();
}

// A location that is not a number makes a step that is not one: nothing is posted for it.
TEST_F(GesturePanTest, MovementToALocationThatIsNotANumberPostsNothing) {
    pan.enterPanMode();
    const double nan = std::nan("");
    EXPECT_EQ(world.drag({nan, nan}, 2).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());
    gestures.stop();
}

TEST_F(GesturePanTest, MovementBelowTheFloorIsDroppedAndLeavesACoastRunning) {
    pan.enterPanMode();
    EXPECT_EQ(pan.dragBy(tick, 0.2, -0.2).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());
    // Measured from the last location, not from the last one gathered: 0.2 again, dropped
    // again. Gathered, the two would make 0.4 and post.
    EXPECT_EQ(pan.dragBy(tick, 0.2, -0.2).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());

    // Two identical coasts, one of them after the jitter above and with more jitter after the
    // release.
    EventTapWorld undisturbed;
    PanDriver reference{undisturbed};
    for (PanDriver* driver : {&pan, &reference}) {
        // Both drags come three ticks after pan mode began: the jitter made no sample.
        if (driver == &reference) driver->enterPanMode();
        driver->dragBy(driver == &reference ? 3 * tick : tick, 0, 40);
        driver->world.takePosts();
        driver->release();
        ASSERT_TRUE(driver->coasting());
        driver->advanceTicks(2);
    }
    EXPECT_EQ(wheels(world.takePosts()), wheels(undisturbed.takePosts()));

    // After the release the pointer moves on its own again, whether by jitter or by half a
    // point, and the coast goes on unchanged.
    for (const Point to : {Point{pan.pointer.x + 0.2, pan.pointer.y + 0.2},
                           Point{pan.pointer.x + 0.4, pan.pointer.y + 0.9}}) {
        const Passage moved = world.move(to);
        EXPECT_NE(moved.decision, Decision::swallowed);
        EXPECT_EQ(moved.output, moved.input);
    }
    EXPECT_TRUE(pan.coasting());
    pan.advanceTicks(3);
    reference.advanceTicks(3);
    const std::vector<Event> coasted = world.takePosts();
    EXPECT_EQ(coasted.size(), 3u) << "the coast goes on";
    EXPECT_EQ(wheels(coasted), wheels(undisturbed.takePosts()))
        << "and is not changed by the movement";
    gestures.stop();
    undisturbed.gestures().stop();
    undisturbed.takeLog();
    undisturbed.takeHaptics();
    undisturbed.expectNothingElse();
}

// After a sample, 0.3 points 2 ms later are gathered and wait for what comes next.
TEST_F(GesturePanTest, MovementWithinAnOutputIntervalIsGatheredAndPostedLater) {
    enum class Then { laterMovement, longerMovement, release };
    struct Case {
        Then then;
        double seconds;  // after the gathered movement
        std::int32_t posted;
        double carry;
    };
    const Case cases[] = {
        // 5 ms after the sample: 0.6 points over 5 ms, step ≈ 1.21 plus the carry 0.60.
        {Then::laterMovement, 0.003, 1, 0.808},
        // Within the interval, but the gathered length reaches 1.1: over 1/240 s.
        {Then::longerMovement, 0.001, 3, 0.154},
        // The release flushes 0.3 points over 1/240 s (a step of ≈ 0.593).
        {Then::release, 0.001, 1, 0.195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.then));
        EventTapWorld w;
        PanDriver p{w};
        p.enterPanMode();
        p.dragBy(1.0 / 120, 0, 10);
        ASSERT_EQ(w.takePosts(), std::vector{panScroll(27, 0, p.pointer)});

        EXPECT_EQ(p.dragBy(0.002, 0, 0.3).decision, Decision::swallowed);
        EXPECT_TRUE(w.takePosts().empty());

        w.advance(c.seconds);
        const double postTime = p.now();
        if (c.then == Then::laterMovement) p.dragBy(0, 0, 0.3);
        if (c.then == Then::longerMovement) p.dragBy(0, 0, 0.9);
        if (c.then == Then::release) p.release();
        EXPECT_EQ(w.takeTimedPosts(),
                  (std::vector<TimedEvent>{{panScroll(c.posted, 0, p.pointer), postTime}}));
        if (c.then == Then::release) {
            // The hold has ended: the carry shows in the coast. From 0.38 · 0.593 · 240 + 0.62 ·
            // 1258.6 ≈ 834.4 points per second it steps every second tick, after the tick that
            // starts its clock: 6.44, 5.97 and 5.52 points. With 0.195 carried the third posts 6;
            // with nothing carried it would post 5.
            p.advanceTicks(7);
            EXPECT_EQ(wheels(w.takePosts()), (Wheels{{6, 0}, {6, 0}, {6, 0}}));
        } else {
            p.expectCarries(c.carry, 0.0);
        }
        w.gestures().stop();
        w.takeLog();
        w.expectNothingElse();
    }
}

TEST_F(GesturePanTest, ReleaseFlushesTheLastGatheredMovementBeforeTheInertiaDecision) {
    for (const bool lastMovement : {false, true}) {
        SCOPED_TRACE(lastMovement);
        EventTapWorld w;
        PanDriver p{w};
        p.enterPanMode();
        // 2 points over 0.1 s count as 1/30 s: a step of 3.37 and about 44.89 points per
        // second, below the inertia threshold of 185.6 on their own.
        p.dragBy(0.1, 0, 2);
        EXPECT_EQ(w.takePosts(), std::vector{panScroll(3, 0, p.pointer)});
        if (lastMovement) {
            // 1 point 2 ms later is gathered; the release posts it over 1/240 s and the
            // velocity reaches 218.77: a coast.
            p.dragBy(0.002, 0, 1);
            EXPECT_TRUE(w.takePosts().empty());
        }
        EXPECT_EQ(w.release(2, p.pointer).decision, Decision::swallowed);
        EXPECT_EQ(w.takePosts(),
                  lastMovement ? std::vector{panScroll(3, 0, p.pointer)} : std::vector<Event>{});
        w.advance(0.0);
        EXPECT_EQ(p.coasting(), lastMovement);
        w.gestures().stop();
        w.expectNothingElse();
    }
}

TEST_F(GesturePanTest, ReleaseAt2000PointsPerSecondTakesItsFirstStepOnTheSecondTick) {
    pan.enterPanMode();
    // 30 points in 9.88 ms step 52 (limited): 0.38 · 52 / 0.00988 = 2000 points per second.
    pan.dragBy(0.00988, 0, 30);
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(52, 0, pan.pointer)});
    pan.release();
    EXPECT_EQ(pan.timers(), 1u);

    world.advance(tick);
    EXPECT_TRUE(world.takePosts().empty()) << "the first tick only starts the clock";
    world.advance(tick);
    // n ≈ 0.769, k ≈ 7.704 per second, factor over 1/240 s ≈ 0.9684: speed ≈ 1936.8 and a
    // step of ≈ 8.07 points, 8 posted and 0.07 carried.
    EXPECT_NEAR(PanTuning::decayRate(2000, 0.62), 7.704, 5e-4);
    EXPECT_NEAR(std::exp(-PanTuning::decayRate(2000, 0.62) * tick), 0.9684, 5e-5);
    EXPECT_EQ(world.takeTimedPosts(),
              (std::vector<TimedEvent>{{panScroll(8, 0, pan.pointer), pan.now()}}));
    // The steps of the next 45 ticks: one every tick down to 1300 points per second, then one
    // every second tick down to 520, then every third. With nothing carried the last of these
    // would be 4.
    pan.advanceTicks(45);
    EXPECT_EQ(wheels(world.takePosts()),
              (Wheels{{7, 0}, {8, 0}, {7, 0}, {7, 0},  {7, 0}, {7, 0}, {6, 0}, {6, 0}, {6, 0},
                      {6, 0}, {6, 0}, {5, 0}, {10, 0}, {9, 0}, {9, 0}, {8, 0}, {7, 0}, {7, 0},
                      {7, 0}, {6, 0}, {5, 0}, {5, 0},  {5, 0}, {4, 0}, {6, 0}, {5, 0}, {5, 0}}));
    gestures.stop();
}

TEST_F(GesturePanTest, AStalledCoastCountsFiftyMillisecondsAndStepsAThirtiethAtMost) {
    pan.flick();
    world.advance(tick);  // the first tick only starts the clock

    // The main thread stalls 0.2 s before the next tick; then the timer fires the ticks it
    // missed back to back, each after the first counting the shortest tick, as a tick on time
    // would.
    world.platform.clock.sleep(0.2);
    world.advance(0.0);
    const Wheels steps = wheels(world.takePosts());
    ASSERT_GE(steps.size(), 3u);
    // The first late tick counts 0.05 s, of which one step covers 1/30 s. Above 2600 points per
    // second k = 6.966: 4742.4 · exp(-6.966 / 30) ≈ 3759.7, a step of 125 points limited to 52.
    EXPECT_EQ(steps[0], (std::pair<std::int64_t, std::int64_t>{52, 0}));
    // The 0.05 - 1/30 s left over joins the next tick's 1/240 s in one step of 1/48 s: ≈ 3251.8,
    // 68 points limited to 52. Had the tick counted all 0.2 s, steps of 52 would go on; had the
    // step covered all 0.05 s, this one would post 13.
    EXPECT_EQ(steps[1], (std::pair<std::int64_t, std::int64_t>{52, 0}));
    // Nothing is left over: the next tick is a step of 1/240 s, ≈ 3158.8 and 13.16 points.
    EXPECT_EQ(steps[2], (std::pair<std::int64_t, std::int64_t>{13, 0}));
    gestures.stop();
}

// Per inertia setting D: the release speed that starts a coast and how long the coast lasts.
// Each release is one sample of `drag` points over 1/30 s at the default sensitivity.
TEST_F(GesturePanTest, InertiaThresholdAndStopSpeedFollowTheInertiaSetting) {
    struct Release {
        double drag;  // points over 0.1 s, counted as 1/30 s
        std::int32_t posted;
        int coastTicks;   // 0: no coast
        int coastPixels;  // posted by the coast
    };
    struct Case {
        double d, threshold, slowDecay, fastDecay, stopSpeed;
        Release below, above;
    };
    // Release speeds: D 0: 256.84 and 262.24; D 0.62: 180.67 and 188.37; D 1: 137.88 and
    // 142.84. Each coast ends on the first step that takes it below the stop speed: for D 0 from
    // 16.25 after tick 46 to 11.6 on tick 49, for D 0.62 from 9.14 after tick 73, for D 1 from
    // 6.24 after tick 106.
    const Case cases[] = {
        {0.0, 260.0, 15.0, 10.5, 14.0, {10.5, 22, 0, 0}, {10.7, 23, 49, 15}},
        {0.62, 185.6, 10.164, 6.966, 9.04, {7.6, 15, 0, 0}, {7.9, 16, 76, 17}},
        {1.0, 140.0, 7.2, 4.8, 6.0, {5.9, 12, 0, 0}, {6.1, 12, 109, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "D " << c.d);
        EXPECT_NEAR(PanTuning::inertiaThreshold(c.d), c.threshold, 1e-9);
        EXPECT_NEAR(PanTuning::slowDecayRate(c.d), c.slowDecay, 1e-9);
        EXPECT_NEAR(PanTuning::fastDecayRate(c.d), c.fastDecay, 1e-9);
        EXPECT_NEAR(PanTuning::stopSpeed(c.d), c.stopSpeed, 1e-9);

        for (const Release& r : {c.below, c.above}) {
            SCOPED_TRACE(testing::Message() << "drag " << r.drag);
            EventTapWorld w;
            w.editProfile([&](DeviceProfile& p) { p.panInertiaDuration = c.d; });
            PanDriver p{w};
            p.enterPanMode();
            p.dragBy(0.1, 0, r.drag);
            EXPECT_EQ(wheels(w.takePosts()), (Wheels{{r.posted, 0}}));
            p.release();
            EXPECT_EQ(p.coasting(), r.coastTicks > 0);
            if (r.coastTicks == 0) {
                w.advance(1.0);
                EXPECT_EQ(p.timers(), 0u);
                EXPECT_TRUE(w.takePosts().empty());
            } else {
                const auto ticks = p.coastToTheEnd();
                EXPECT_EQ(ticks.size(), static_cast<std::size_t>(r.coastTicks));
                std::int64_t pixels = 0;
                for (const auto& posts : ticks) {
                    for (const Event& e : posts)
                        pixels += e.verticalScroll.pointDelta;
                }
                EXPECT_EQ(pixels, r.coastPixels);
                EXPECT_EQ(p.timers(), 0u);
            }
            w.takeLog();
            w.expectNothingElse();
        }
    }
}

TEST_F(GesturePanTest, CoastStepsEveryTickWhenFastThenEverySecondThenEveryThird) {
    pan.flick();
    const auto ticks = pan.coastToTheEnd();
    // From 4742.4: every tick from the second to the 44th, where the speed falls to 1302.6;
    // every second tick to the 68th (547.5); then every third, and once the steps are below a
    // pixel every third at most. The step of tick 164 leaves 10.5 points per second, the next
    // one, on tick 167, below the stop speed 9.04.
    EXPECT_EQ(ticks.size(), 167u);
    std::vector<int> gaps;
    std::size_t previous = 1;  // the first tick only starts the clock
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const std::size_t tickNumber = i + 1;
        if (ticks[i].empty()) continue;
        ASSERT_EQ(ticks[i].size(), 1u) << "tick " << tickNumber;
        const Event& e = ticks[i][0];
        EXPECT_EQ(e.sourceUserData, 0xCAFE);
        EXPECT_GT(e.verticalScroll.pointDelta, 0) << "the coast keeps the drag's sign";
        EXPECT_EQ(e.horizontalScroll.pointDelta, 0);
        gaps.push_back(static_cast<int>(tickNumber - previous));
        previous = tickNumber;
    }
    const std::vector<int> expected = [] {
        std::vector<int> g(43, 1);
        g.insert(g.end(), 12, 2);
        g.insert(g.end(), 16, 3);
        g.insert(g.end(), {6, 3, 6, 9, 9});
        return g;
    }();
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(pan.timers(), 0u);
}

// What ends a running coast at once, and what leaves it alone.
TEST_F(GesturePanTest, CoastEndsForTheTapTheSwitchAndANewHoldButNotForOtherClicks) {
    enum class Interruption { tapStops, switchOff, gesturePress, leftClick, rightClick, button6 };
    struct Case {
        Interruption interruption;
        bool ends;
    };
    const Case cases[] = {
        {Interruption::tapStops, true},     {Interruption::switchOff, true},
        {Interruption::gesturePress, true}, {Interruption::leftClick, false},
        {Interruption::rightClick, false},  {Interruption::button6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.interruption));
        EventTapWorld w;
        PanDriver p{w};
        p.flick();
        p.advanceTicks(3);
        ASSERT_EQ(w.takePosts().size(), 2u);

        const Point at = p.pointer;
        switch (c.interruption) {
            case Interruption::tapStops:
                w.manager->stop();
                break;
            case Interruption::switchOff:
                w.state->isEnabled = false;
                break;
            case Interruption::gesturePress:
                EXPECT_EQ(w.press(2, at).decision, Decision::swallowed);
                EXPECT_EQ(w.takeLog().back(), "🎮 Gesture tracking started for button 2");
                break;
            case Interruption::leftClick:
                EXPECT_EQ(w.platform.events.inject(Event::mouse(EventType::leftMouseDown, at, 0))
                              .decision,
                          Decision::passed);
                break;
            case Interruption::rightClick:
                EXPECT_EQ(w.platform.events.inject(Event::mouse(EventType::rightMouseDown, at, 1))
                              .decision,
                          Decision::passed);
                break;
            case Interruption::button6:
                EXPECT_EQ(w.press(6, at).decision, Decision::passed);
                EXPECT_EQ(w.release(6, at).decision, Decision::passed);
                break;
        }
        if (c.interruption != Interruption::switchOff) {
            EXPECT_EQ(p.coasting(), !c.ends) << "decided at once";
        }
        w.advance(tick);
        if (c.ends) {
            EXPECT_EQ(p.timers(), 0u);
            w.advance(1.0);
            EXPECT_TRUE(w.takePosts().empty());
            if (c.interruption == Interruption::gesturePress) {
                // The new hold pans from whole pixels: the coast's fractions went with it.
                EXPECT_EQ(w.drag(at, 2).decision, Decision::swallowed);
                EXPECT_EQ(w.takeLog().back(), "🎯 Pan scroll mode started");
                p.expectCarries(0.0, 0.0);
                w.gestures().stop();
                w.takeHaptics();
            }
        } else {
            EXPECT_TRUE(p.coasting());
            EXPECT_EQ(w.takePosts().size(), 1u) << "the coast goes on stepping every tick";
            w.gestures().stop();
        }
        w.takeLog();
        w.expectNothingElse();
    }
}

// The coast begins on the next run-loop turn, and only if it is still wanted then.
TEST_F(GesturePanTest, DeferredCoastStartChecksTheStateTheSwitchTheTapAndANewHold) {
    enum class Before {
        nothing,
        switchOff,
        tapStops,
        routingStateGone,
        routerGone,
        gesturePress,
        newPanBegun
    };
    const Before cases[] = {Before::nothing,          Before::switchOff,  Before::tapStops,
                            Before::routingStateGone, Before::routerGone, Before::gesturePress,
                            Before::newPanBegun};
    for (const Before before : cases) {
        SCOPED_TRACE(static_cast<int>(before));
        EventTapWorld w;
        PanDriver p{w};
        p.enterPanMode();
        p.dragBy(tick, 0, 40);
        EXPECT_EQ(w.release(2, p.pointer).decision, Decision::swallowed);
        EXPECT_FALSE(p.coasting()) << "not within the release";
        const std::weak_ptr<GestureManager> gestures = w.gestures().shared_from_this();
        switch (before) {
            case Before::nothing:
                break;
            case Before::switchOff:
                w.state->isEnabled = false;
                w.takePosts();  // the drag's step
                break;
            case Before::tapStops:
                w.manager->stop();
                break;
            case Before::routingStateGone:
                w.dropRouting();
                break;
            case Before::routerGone:
                w.manager.reset();  // the tap goes with it; the state still says running
                break;
            case Before::gesturePress:
                w.press(2, p.pointer);
                break;
            case Before::newPanBegun:
                // Input can outrun the run loop: a new hold pans fast before the turn comes.
                w.editProfile([](DeviceProfile& d) {
                    d.gestureActionsByButton[2].swipeUpAction = GestureAction::panScroll;
                });
                w.takePosts();
                w.press(2, p.pointer);
                w.drag({p.pointer.x, p.pointer.y + 30}, 2);
                EXPECT_EQ(w.takeLog().back(), "🎯 Pan scroll mode started");
                w.drag({p.pointer.x, p.pointer.y + 70}, 2);
                // 40 points at once: a step of 52, over 4000 points per second.
                EXPECT_EQ(wheels(w.takePosts()), (Wheels{{52, 0}}));
                break;
        }
        w.advance(0.0);
        const std::size_t timers = w.platform.runLoop.activeTimerCount();
        EXPECT_EQ(timers, before == Before::nothing ? 1u : 0u);
        if (before == Before::switchOff) {
            // Switching back on does not bring the dropped coast back.
            w.state->isEnabled = true;
            w.advance(1.0);
            EXPECT_EQ(w.platform.runLoop.activeTimerCount(), 0u);
            EXPECT_TRUE(w.takePosts().empty());
        }
        w.advance(1.0);
        if (auto manager = gestures.lock()) manager->stop();
        w.takePosts();
        w.takeLog();
        w.takeHaptics();
        w.expectNothingElse();
    }
}

TEST_F(GesturePanTest, PanAndCoastEndToEndThroughTheRouter) {
    pan.enterPanMode();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pan.dragBy(1.0 / 120, 3, 8).decision, Decision::swallowed) << i;
    }
    ASSERT_EQ(world.release(2, pan.pointer).decision, Decision::swallowed);
    world.advance(0.0);
    ASSERT_TRUE(pan.coasting());
    world.advance(2.0);
    EXPECT_EQ(pan.timers(), 0u);

    // Every posted scroll came round through the tap and reached applications untouched.
    const auto posts = world.takePosts();
    ASSERT_GT(posts.size(), 10u);
    std::size_t cameRound = 0;
    for (const Passage& passage : world.platform.events.passages()) {
        if (passage.origin != SimEventServices::Origin::posted) continue;
        ASSERT_LT(cameRound, posts.size());
        EXPECT_EQ(passage.input, posts[cameRound]);
        EXPECT_EQ(passage.decision, Decision::passed);
        EXPECT_EQ(passage.output, passage.input);
        ++cameRound;
        EXPECT_GE(passage.input.verticalScroll.pointDelta, 0);
        EXPECT_GE(passage.input.horizontalScroll.pointDelta, 0);
    }
    EXPECT_EQ(cameRound, posts.size());
    // No click was replayed: the hold counted as a gesture.
    EXPECT_TRUE(world.takeLog().empty());
}

}  // namespace
}  // namespace corvel
