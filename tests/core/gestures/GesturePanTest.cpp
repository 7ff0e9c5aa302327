#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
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

// Reads the carried fractions back through what they make the next post do: topping each up
// to just short of a whole pixel (away from zero, in the carry's direction) posts nothing, and
// a little more posts that pixel. Leaves carries of about `tolerance` behind.
void expectCarries(EventTapWorld& world, double carryY, double carryX, double tolerance = 0.001) {
    const double signY = carryY < 0 ? -1.0 : 1.0;
    const double signX = carryX < 0 ? -1.0 : 1.0;
    world.gestures().postPanScrollDelta(signY * (1 - std::abs(carryY) - tolerance),
                                        signX * (1 - std::abs(carryX) - tolerance));
    EXPECT_TRUE(world.takePosts().empty()) << "a carry larger than expected";
    world.gestures().postPanScrollDelta(signY * 2 * tolerance, signX * 2 * tolerance);
    EXPECT_EQ(wheels(world.takePosts()),
              (Wheels{{static_cast<std::int64_t>(signY), static_cast<std::int64_t>(signX)}}))
        << "a carry smaller than expected";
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

TEST_F(GesturePanTest, PostedDeltasKeepTheirFractionsTruncatingTowardZero) {
    constexpr Point cursor{640, 360};
    world.platform.events.setCursorLocation(cursor);
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // Each step's fractions show in what the next steps post.
    struct Step {
        double y, x;
        std::vector<Event> posted;
    };
    Event limited = panScroll(0, 0, cursor);
    limited.verticalScroll = {0, Fixed16_16::fromRaw(most), most};
    limited.horizontalScroll = {0, Fixed16_16::fromRaw(least), least};
    const double nan = std::nan("");
    const Step steps[] = {
        {0.6, 0, {}},                         // below a pixel: nothing posted, 0.6 carried
        {0.6, 0, {panScroll(1, 0, cursor)}},  // 1.2: one pixel, 0.2 carried
        {0, -0.6, {}},
        {0, -0.6, {panScroll(0, -1, cursor)}},    // -0.2 carried
        {-1.7, 2.5, {panScroll(-1, 2, cursor)}},  // -1.5 and 2.3: toward zero, not down
        {0.5, -0.3, {}},                          // the -0.5 and 0.3 carried make nothing of these
        {0.99, -0.99, {}},                        // so nothing was left over either
        // Far beyond 32 bits: limited, and the 16.16 fields saturate.
        {1e12, -1e12, {limited}},
        // A non-finite total would poison every later event: its fraction is dropped.
        {nan, nan, {}},
        {0.6, -0.6, {}},
        {0.6, -0.6, {panScroll(1, -1, cursor)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.y << ", " << step.x);
        gestures.postPanScrollDelta(step.y, step.x);
        EXPECT_EQ(world.takePosts(), step.posted);
    }
}

TEST_F(GesturePanTest, MovementBelowTheFloorIsDroppedAndLeavesACoastRunning) {
    pan.enterPanMode();
    EXPECT_EQ(pan.dragBy(tick, 0.2, -0.2).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());
    // Measured from the last location, not from the last one gathered: 0.2 again, dropped
    // again. Gathered, the two would make 0.4 and post.
    EXPECT_EQ(pan.dragBy(tick, 0.2, -0.2).decision, Decision::swallowed);
    EXPECT_TRUE(world.takePosts().empty());

    // Two identical coasts, one of them given jitter below the floor after the release.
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

    // After the release the first location only becomes the reference again.
    gestures.processPanScrollMovement(pan.pointer);
    gestures.processPanScrollMovement({pan.pointer.x + 0.2, pan.pointer.y + 0.2});
    EXPECT_TRUE(pan.coasting());
    pan.advanceTicks(3);
    reference.advanceTicks(3);
    const std::vector<Event> coasted = world.takePosts();
    EXPECT_EQ(coasted.size(), 3u) << "the coast goes on";
    EXPECT_EQ(wheels(coasted), wheels(undisturbed.takePosts()))
        << "and is not changed by the jitter";

    // Half a point is movement: the hand takes over and the coast ends.
    gestures.processPanScrollMovement({pan.pointer.x + 0.2, pan.pointer.y + 0.7});
    EXPECT_FALSE(pan.coasting());
    EXPECT_EQ(pan.timers(), 0u);
    world.takePosts();
    world.advance(1.0);
    EXPECT_TRUE(world.takePosts().empty());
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
        // The release flushes 0.3 points over 1/240 s.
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
        expectCarries(w, c.carry, 0.0);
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
    expectCarries(world, 0.07, 0.0, 0.002);
    gestures.stop();
}

TEST_F(GesturePanTest, AStalledCoastCountsFiftyMillisecondsAndStepsAThirtiethAtMost) {
    pan.flick();
    world.advance(tick);  // the first tick only starts the clock

    // The main thread stalls 0.2 s before the next tick: 0.05 s are counted, of which one step
    // covers 1/30 s. Above 2600 points per second k = 6.966: 4742.4 · exp(-6.966 / 30) ≈
    // 3759.7, a step of 125 points limited to 52.
    world.platform.clock.sleep(0.2);
    gestures.tickPanInertia();
    EXPECT_EQ(wheels(world.takePosts()), (Wheels{{52, 0}}));

    // The 0.05 - 1/30 s left over joins the next tick's 1/240 s in one step of 1/48 s: ≈ 3251.8,
    // 68 points limited to 52. Had the tick counted all 0.2 s, steps of 52 would go on; had the
    // step covered all 0.05 s, this one would post 13.
    gestures.tickPanInertia();
    EXPECT_EQ(wheels(world.takePosts()), (Wheels{{52, 0}}));

    // Nothing is left over: the next tick is a step of 1/240 s, ≈ 3158.8 and 13.16 points.
    gestures.tickPanInertia();
    EXPECT_EQ(wheels(world.takePosts()), (Wheels{{13, 0}}));
    gestures.stop();
}

// Per inertia setting D: the release speed that starts a coast and how long the coast lasts.
// Each release is one sample of `drag` points over 1/30 s at the default sensitivity.
TEST_F(GesturePanTest, InertiaThresholdAndStopSpeedFollowTheInertiaSetting) {
    struct Release {
        double drag;  // points over 0.1 s, counted as 1/30 s
        std::int32_t posted;
        double carry;     // left by the sample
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
        {0.0, 260.0, 15.0, 10.5, 14.0, {10.5, 22, 0.530, 0, 0}, {10.7, 23, 0.004, 49, 15}},
        {0.62, 185.6, 10.164, 6.966, 9.04, {7.6, 15, 0.848, 0, 0}, {7.9, 16, 0.523, 76, 17}},
        {1.0, 140.0, 7.2, 4.8, 6.0, {5.9, 12, 0.094, 0, 0}, {6.1, 12, 0.530, 109, 18}},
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
                expectCarries(w, r.carry, 0.0);  // kept until the next press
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
                expectCarries(w, 0.0, 0.0);  // the end of a coast leaves nothing over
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
    expectCarries(world, 0.0, 0.0);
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
            expectCarries(w, 0.0, 0.0);  // the coast's fractions went with it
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
            // The velocity waits for the next press: with the switch back on, it still coasts.
            w.state->isEnabled = true;
            w.gestures().startPanInertiaIfNeeded();
            w.advance(0.0);
            EXPECT_TRUE(p.coasting());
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
