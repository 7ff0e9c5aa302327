#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"
#include "core/gestures/GestureManager.h"
#include "core/gestures/PanTuning.h"

namespace corvel {
namespace {

constexpr Point start{500, 400};
constexpr double tick = PanTuning::timerPeriod;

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

// Drives one hold of gesture button 2 in a world and watches the coast after it.
struct PanDriver {
    EventTapWorld& world;
    Point pointer = start;

    GestureManager& gestures() { return world.gestures(); }
    double now() const { return world.platform.clock.now(); }
    double speed() { return std::hypot(gestures().panVelocityX(), gestures().panVelocityY()); }
    std::size_t timers() const { return world.platform.runLoop.activeTimerCount(); }

    // Holds the button past the hold delay; a movement of nothing then enters pan mode.
    void enterPanMode() {
        ASSERT_EQ(world.press(2, start).decision, Decision::swallowed);
        world.advance(0.2);
        ASSERT_EQ(world.drag(start, 2).decision, Decision::swallowed);
        ASSERT_TRUE(gestures().isPanScrollMode());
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
        EXPECT_FALSE(gestures().isPanScrollMode());
        world.advance(0.0);
    }
    // A pan that leaves 4742.4 points per second (52 points in 1/240 s), released.
    void flick() {
        enterPanMode();
        dragBy(tick, 0, 40);
        world.takePosts();
        release();
        ASSERT_TRUE(gestures().isPanInertiaRunning());
    }

    struct Tick {
        double speedBefore;
        double speedAfter;
        std::vector<Event> posts;
    };
    // Every timer tick until the coast ends.
    std::vector<Tick> coastToTheEnd() {
        std::vector<Tick> ticks;
        while (gestures().isPanInertiaRunning() && ticks.size() < 10000) {
            const double before = speed();
            world.advance(tick);
            ticks.push_back({before, speed(), world.takePosts()});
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
    EXPECT_NEAR(gestures.panCarryY(), 0.60, 0.005);
    EXPECT_EQ(gestures.panCarryX(), 0.0);
    // From rest: 0.38 · 27.60 · 120.
    EXPECT_NEAR(gestures.panVelocityY(), 1258.6, 0.05);
    EXPECT_EQ(gestures.panVelocityX(), 0.0);
}

TEST_F(GesturePanTest, FortyPointsInOneOutputIntervalAreLimitedTo52) {
    pan.enterPanMode();
    pan.dragBy(tick, -40, 0);
    // s ≈ 4.36 is above full speed: gain 1.47 · 2.35 ≈ 3.45, step ≈ 138 limited to 52.
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(0, -52, pan.pointer)});
    EXPECT_EQ(gestures.panCarryX(), 0.0);
    EXPECT_NEAR(gestures.panVelocityX(), -0.38 * 52 * 240, 0.05);
}

TEST_F(GesturePanTest, PostedDeltasKeepTheirFractionsTruncatingTowardZero) {
    constexpr Point cursor{640, 360};
    world.platform.events.setCursorLocation(cursor);
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Step {
        double y, x;
        std::vector<Event> posted;
        double carryY, carryX;
    };
    Event limited = panScroll(0, 0, cursor);
    limited.verticalScroll = {0, Fixed16_16::fromRaw(most), most};
    limited.horizontalScroll = {0, Fixed16_16::fromRaw(least), least};
    const Step steps[] = {
        {0.6, 0, {}, 0.6, 0},  // below a pixel: nothing posted
        {0.6, 0, {panScroll(1, 0, cursor)}, 0.2, 0},
        {0, -0.6, {}, 0.2, -0.6},
        {0, -0.6, {panScroll(0, -1, cursor)}, 0.2, -0.2},
        {-1.7, 2.5, {panScroll(-1, 2, cursor)}, -0.5, 0.3},  // toward zero, not down
        // Far beyond 32 bits: limited, and the 16.16 fields saturate.
        {1e12, -1e12, {limited}, 1e12 - 0.5 - most, -1e12 + 0.3 - least},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.y << ", " << step.x);
        gestures.postPanScrollDelta(step.y, step.x);
        EXPECT_EQ(world.takePosts(), step.posted);
        EXPECT_NEAR(gestures.panCarryY(), step.carryY, 1e-9 + 1e-15 * std::abs(step.carryY));
        EXPECT_NEAR(gestures.panCarryX(), step.carryX, 1e-9 + 1e-15 * std::abs(step.carryX));
    }
    gestures.postPanScrollDelta(std::nan(""), 0);
    EXPECT_EQ(gestures.panCarryY(), 0.0) << "a non-finite delta leaves no carry behind";
    world.takePosts();
}

TEST_F(GesturePanTest, MovementBelowTheFloorIsDroppedAndLeavesACoastRunning) {
    pan.enterPanMode();
    EXPECT_EQ(pan.dragBy(tick, 0.2, -0.2).decision, Decision::swallowed);
    EXPECT_EQ(gestures.panPendingRawX(), 0.0);
    EXPECT_EQ(gestures.panPendingRawY(), 0.0);
    EXPECT_EQ(gestures.lastPanPoint(), pan.pointer) << "the reference moves on regardless";
    EXPECT_TRUE(world.takePosts().empty());

    pan.dragBy(tick, 0, 40);
    world.takePosts();
    pan.release();
    ASSERT_TRUE(gestures.isPanInertiaRunning());
    pan.advanceTicks(2);
    EXPECT_EQ(world.takePosts().size(), 1u);
    const double velocity = gestures.panVelocityY();

    // After the release the first location only becomes the reference again.
    gestures.processPanScrollMovement(pan.pointer);
    gestures.processPanScrollMovement({pan.pointer.x + 0.2, pan.pointer.y + 0.2});
    EXPECT_TRUE(gestures.isPanInertiaRunning());
    EXPECT_EQ(gestures.panVelocityY(), velocity);
    world.advance(tick);
    EXPECT_EQ(world.takePosts().size(), 1u) << "the coast goes on";

    // Half a point is movement: the hand takes over and the velocity carries on into samples.
    gestures.processPanScrollMovement({pan.pointer.x + 0.2, pan.pointer.y + 0.7});
    EXPECT_FALSE(gestures.isPanInertiaRunning());
    EXPECT_EQ(pan.timers(), 0u);
    EXPECT_GT(gestures.panVelocityY(), 0.0);
    world.takePosts();
    world.advance(1.0);
    EXPECT_TRUE(world.takePosts().empty());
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
        EXPECT_NEAR(w.gestures().panPendingRawY(), 0.3, 1e-9);

        w.advance(c.seconds);
        const double postTime = p.now();
        if (c.then == Then::laterMovement) p.dragBy(0, 0, 0.3);
        if (c.then == Then::longerMovement) p.dragBy(0, 0, 0.9);
        if (c.then == Then::release) p.release();
        EXPECT_EQ(w.takeTimedPosts(),
                  (std::vector<TimedEvent>{{panScroll(c.posted, 0, p.pointer), postTime}}));
        EXPECT_NEAR(w.gestures().panCarryY(), c.carry, 0.001);
        EXPECT_EQ(w.gestures().panPendingRawY(), 0.0);
        w.gestures().stop();
        w.takeLog();
        w.expectNothingElse();
    }
}

TEST_F(GesturePanTest, ReleaseFlushesTheLastGatheredMovementBeforeTheInertiaDecision) {
    pan.enterPanMode();
    // 2 points over 0.1 s count as 1/30 s: about 45 points per second, no inertia on its own.
    pan.dragBy(0.1, 0, 2);
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(3, 0, pan.pointer)});
    EXPECT_NEAR(gestures.panVelocityY(), 44.89, 0.01);
    // 1 point 2 ms later is gathered; the release posts it and the velocity reaches 218.8.
    pan.dragBy(0.002, 0, 1);
    EXPECT_TRUE(world.takePosts().empty());
    EXPECT_EQ(world.release(2, pan.pointer).decision, Decision::swallowed);
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(3, 0, pan.pointer)});
    EXPECT_NEAR(gestures.panVelocityY(), 218.77, 0.01);
    world.advance(0.0);
    EXPECT_TRUE(gestures.isPanInertiaRunning()) << "above the threshold of 185.6";
    gestures.stop();
}

TEST_F(GesturePanTest, ReleaseAt2000PointsPerSecondTakesItsFirstStepOnTheSecondTick) {
    pan.enterPanMode();
    // 30 points in 9.88 ms step 52 (limited): 0.38 · 52 / 0.00988 = 2000 points per second.
    pan.dragBy(0.00988, 0, 30);
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(52, 0, pan.pointer)});
    EXPECT_NEAR(gestures.panVelocityY(), 2000.0, 0.05);
    pan.release();
    EXPECT_EQ(pan.timers(), 1u);

    world.advance(tick);
    EXPECT_TRUE(world.takePosts().empty()) << "the first tick only starts the clock";
    world.advance(tick);
    // n ≈ 0.769, k ≈ 7.704 per second, factor over 1/240 s ≈ 0.9684.
    EXPECT_NEAR(PanTuning::decayRate(2000, 0.62), 7.704, 5e-4);
    EXPECT_NEAR(std::exp(-PanTuning::decayRate(2000, 0.62) * tick), 0.9684, 5e-5);
    EXPECT_EQ(world.takeTimedPosts(),
              (std::vector<TimedEvent>{{panScroll(8, 0, pan.pointer), pan.now()}}));
    EXPECT_NEAR(gestures.panVelocityY(), 1936.8, 0.1);
    EXPECT_NEAR(gestures.panCarryY(), 0.07, 0.002) << "a step of 8.07 points";
    gestures.stop();
}

TEST_F(GesturePanTest, AStalledCoastCountsFiftyMillisecondsAndStepsAThirtiethAtMost) {
    pan.flick();
    world.advance(tick);  // the first tick only starts the clock
    const double d = gestures.panTuningInertiaDuration();
    const double released = gestures.panVelocityY();

    // The main thread stalls 0.2 s before the next tick: 0.05 s are counted, of which one step
    // covers 1/30 s.
    world.platform.clock.sleep(0.2);
    gestures.tickPanInertia();
    const double afterStall =
        released * std::exp(-PanTuning::decayRate(released, d) * PanTuning::longestStep);
    EXPECT_NEAR(gestures.panVelocityY(), afterStall, 1e-9);
    EXPECT_EQ(world.takePosts(), std::vector{panScroll(52, 0, pan.pointer)});

    // The 0.05 - 1/30 s left over joins the next tick's 1/240 s in one step.
    gestures.tickPanInertia();
    const double leftOver = PanTuning::longestTick - PanTuning::longestStep;
    const double next =
        afterStall * std::exp(-PanTuning::decayRate(afterStall, d) * (leftOver + tick));
    EXPECT_NEAR(gestures.panVelocityY(), next, 1e-9);
    EXPECT_EQ(world.takePosts().size(), 1u);
    gestures.stop();
}

// Per inertia setting D: the release speed that starts a coast and the speed at which it ends.
// Each release is one sample of `drag` points over 1/30 s at the default sensitivity.
TEST_F(GesturePanTest, InertiaThresholdAndStopSpeedFollowTheInertiaSetting) {
    struct Case {
        double d, threshold, slowDecay, fastDecay, stopSpeed;
        double dragBelow, dragAbove;  // points, releasing a little below and above threshold
    };
    const Case cases[] = {
        {0.0, 260.0, 15.0, 10.5, 14.0, 10.5, 10.7},
        {0.62, 185.6, 10.164, 6.966, 9.04, 7.6, 7.9},  // 7.6 points: 180.7 per second
        {1.0, 140.0, 7.2, 4.8, 6.0, 5.9, 6.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "D " << c.d);
        EXPECT_NEAR(PanTuning::inertiaThreshold(c.d), c.threshold, 1e-9);
        EXPECT_NEAR(PanTuning::slowDecayRate(c.d), c.slowDecay, 1e-9);
        EXPECT_NEAR(PanTuning::fastDecayRate(c.d), c.fastDecay, 1e-9);
        EXPECT_NEAR(PanTuning::stopSpeed(c.d), c.stopSpeed, 1e-9);

        for (const bool above : {false, true}) {
            SCOPED_TRACE(above ? "above" : "below");
            EventTapWorld w;
            w.editProfile([&](DeviceProfile& p) { p.panInertiaDuration = c.d; });
            PanDriver p{w};
            p.enterPanMode();
            p.dragBy(0.1, 0, above ? c.dragAbove : c.dragBelow);
            const double released = p.speed();
            ASSERT_NEAR(released, c.threshold, 6.0);
            ASSERT_EQ(released >= c.threshold, above);
            const double carry = w.gestures().panCarryY();
            p.release();
            EXPECT_EQ(w.gestures().isPanInertiaRunning(), above);
            if (!above) {
                EXPECT_EQ(p.speed(), 0.0);
                EXPECT_EQ(w.gestures().panCarryY(), carry) << "kept until the next press";
                w.advance(1.0);
                EXPECT_EQ(p.timers(), 0u);
            } else {
                const auto ticks = p.coastToTheEnd();
                ASSERT_FALSE(ticks.empty());
                ASSERT_FALSE(w.gestures().isPanInertiaRunning());
                // The last speed of the coast was at or above the stop speed, and one more slow
                // step (three ticks) took it below.
                const double last = ticks.back().speedBefore;
                EXPECT_GE(last, c.stopSpeed);
                EXPECT_LT(last * std::exp(-c.slowDecay * 3 * tick), c.stopSpeed);
                EXPECT_EQ(p.speed(), 0.0);
                EXPECT_EQ(w.gestures().panCarryY(), 0.0);
                EXPECT_EQ(p.timers(), 0u);
            }
            w.takePosts();
            w.takeLog();
            w.expectNothingElse();
        }
    }
}

TEST_F(GesturePanTest, CoastStepsEveryTickWhenFastThenEverySecondThenEveryThird) {
    pan.flick();
    const auto ticks = pan.coastToTheEnd();
    ASSERT_FALSE(pan.gestures().isPanInertiaRunning());

    int ticksPerStep[4] = {};
    std::size_t previousStep = 1;  // the first tick only starts the clock
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const std::size_t tickNumber = i + 1;
        const auto& t = ticks[i];
        EXPECT_LE(t.posts.size(), 1u);
        const bool stepped = t.speedAfter != t.speedBefore;
        if (!stepped) {
            EXPECT_TRUE(t.posts.empty()) << "tick " << tickNumber;
            continue;
        }
        const std::size_t expected = t.speedBefore > 1300 ? 1 : t.speedBefore > 520 ? 2 : 3;
        EXPECT_EQ(tickNumber - previousStep, expected)
            << "tick " << tickNumber << " at " << t.speedBefore;
        ++ticksPerStep[expected];
        previousStep = tickNumber;
        for (const Event& e : t.posts) {
            EXPECT_EQ(e.sourceUserData, 0xCAFE);
            EXPECT_GT(e.verticalScroll.pointDelta, 0) << "the coast keeps the drag's sign";
            EXPECT_EQ(e.horizontalScroll.pointDelta, 0);
        }
    }
    EXPECT_GT(ticksPerStep[1], 0);
    EXPECT_GT(ticksPerStep[2], 0);
    EXPECT_GT(ticksPerStep[3], 0);
    EXPECT_EQ(pan.timers(), 0u);
    EXPECT_EQ(gestures.panCarryY(), 0.0);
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
            EXPECT_EQ(w.gestures().isPanInertiaRunning(), !c.ends) << "decided at once";
        }
        w.advance(tick);
        if (c.ends) {
            EXPECT_EQ(p.timers(), 0u);
            EXPECT_EQ(p.speed(), 0.0);
            EXPECT_EQ(w.gestures().panCarryY(), 0.0);
            w.advance(1.0);
            EXPECT_TRUE(w.takePosts().empty());
        } else {
            EXPECT_TRUE(w.gestures().isPanInertiaRunning());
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
        appStateGone,
        routerGone,
        gesturePress,
        newPanBegun
    };
    const Before cases[] = {Before::nothing,      Before::switchOff,  Before::tapStops,
                            Before::appStateGone, Before::routerGone, Before::gesturePress,
                            Before::newPanBegun};
    for (const Before before : cases) {
        SCOPED_TRACE(static_cast<int>(before));
        EventTapWorld w;
        PanDriver p{w};
        p.enterPanMode();
        p.dragBy(tick, 0, 40);
        EXPECT_EQ(w.release(2, p.pointer).decision, Decision::swallowed);
        EXPECT_FALSE(w.gestures().isPanInertiaRunning()) << "not within the release";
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
            case Before::appStateGone:
                w.state.reset();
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
                w.press(2, p.pointer);
                w.drag({p.pointer.x, p.pointer.y + 30}, 2);
                w.drag({p.pointer.x, p.pointer.y + 70}, 2);
                ASSERT_TRUE(w.gestures().isPanScrollMode());
                ASSERT_GT(p.speed(), 4000.0);
                break;
        }
        w.advance(0.0);
        const std::size_t timers = w.platform.runLoop.activeTimerCount();
        EXPECT_EQ(timers, before == Before::nothing ? 1u : 0u);
        if (before == Before::switchOff) {
            EXPECT_GT(p.speed(), 0.0) << "the velocity waits for the next press";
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
    ASSERT_TRUE(gestures.isPanInertiaRunning());
    world.advance(2.0);
    EXPECT_FALSE(gestures.isPanInertiaRunning());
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
