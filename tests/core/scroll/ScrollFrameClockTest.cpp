// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollFrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sim/SimPlatform.h"

namespace corvel {
namespace {

// Drives a ScrollFrameClock through simulated time and checks which frames reach its handler, at
// what times, and what stays scheduled afterwards. The fixture wires one clock to a simulated
// platform with two screens. Tests start a glide at a pointer position, then either advance the
// run loop so that a display link or fallback timer fires, or call tick by hand. RecordingHandler
// stores each frame and decides when the glide settles, so a test sets its countdown before the
// frames run. Since time moves only when a test advances it, frame counts and timestamps can be
// worked out exactly.
struct Tick {
    double deltaTimeSeconds;
    double frameTimeSeconds;
};

// Records every frame; reports the glide settled once `framesUntilSettled` frames have passed.
class RecordingHandler : public ScrollFrameHandler {
  public:
    std::vector<Tick> ticks;
    int framesUntilSettled = 1000;

    ScrollFrameOutcome handleScrollFrame(double dt, double t) override {
        ticks.push_back({dt, t});
        // The countdown drops before the comparison, so a value of 3 settles on the third frame.
        // It stays at or below zero afterwards, so a test that starts another glide must raise it
        // first, or that glide settles on its first frame.
        return --framesUntilSettled <= 0 ? ScrollFrameOutcome::settled : ScrollFrameOutcome::moving;
    }
};

// The screens meet at x = 1440 and differ in both number and refresh rate, so a link on the wrong
// screen shows up in its display ID as well as in its frame spacing.
const Screen leftScreen{1u, Rect{{0, 0}, 1440, 900}, 60};
const Screen rightScreen{2u, Rect{{1440, 0}, 2560, 1440}, 120};
constexpr Point onLeft{100, 100};
constexpr Point onRight{2000, 100};

struct ScrollFrameClockTest : ::testing::Test {
    // Declared before the clock, so it is destroyed after it: the clock is built on this object's
    // clock, run loop and screens.
    SimPlatform sim;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<ScrollFrameClock> clock;

    void SetUp() override {
        sim.screens.setScreens({leftScreen, rightScreen});
        clock = ScrollFrameClock::create(sim.clock, sim.runLoop, sim.screens, handler);
    }

    // Links are indexed in order of creation and stay listed after invalidation, which lets tests
    // inspect a link the clock has already dropped. A missing index throws and fails the test.
    std::shared_ptr<SimDisplayLink> link(std::size_t i) const { return sim.screens.links().at(i); }

    // Idle costs nothing: whatever was withdrawn is dropped unrun, and no work is left behind.
    void expectNothingLeftToRun() {
        // Reads the handler, so it cannot be used once a test has reset that pointer. It also
        // moves time on by one second, which later steps must allow for.
        const auto ticksBefore = handler->ticks.size();
        sim.runLoop.advanceBy(1.0);
        EXPECT_EQ(handler->ticks.size(), ticksBefore);
        EXPECT_EQ(sim.runLoop.pendingCount(), 0u);
        EXPECT_EQ(sim.runLoop.activeTimerCount(), 0u);
    }
};

TEST_F(ScrollFrameClockTest, RunsALinkOfTheScreenUnderThePointerAndTicksAtItsTargetTimestamps) {
    clock->startAnimation(onRight, 0.0);
    ASSERT_EQ(sim.screens.links().size(), 1u);
    EXPECT_EQ(link(0)->screen(), rightScreen);
    EXPECT_EQ(link(0)->preferredFrameRateRange(), (FrameRateRange{60, 120, 120}));
    EXPECT_FALSE(link(0)->isPaused());
    EXPECT_EQ(clock->displayID(), 2u);
    EXPECT_TRUE(clock->isAnimating());
    EXPECT_FALSE(clock->hasFallbackTimer());

    // Stopping halfway between two refreshes keeps the count of three clear of rounding at a
    // boundary. Each frame carries the time of the next refresh, so the one fired at 0 reports
    // 1/120.
    sim.runLoop.advanceTo(2.5 / 120.0);  // refreshes at 0, 1/120 and 2/120
    ASSERT_EQ(handler->ticks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(handler->ticks[i].frameTimeSeconds, static_cast<double>(i + 1) / 120.0, 1e-12);
        EXPECT_NEAR(handler->ticks[i].deltaTimeSeconds, 1.0 / 120.0, 1e-12);
    }
}

TEST_F(ScrollFrameClockTest, FrameRateRangeFollowsTheDisplayWithinItsBounds) {
    struct Case {
        int maximumFramesPerSecond;
        FrameRateRange range;
    };
    // The first value is the display's rate capped at 60, while the others follow the display.
    // Rates below 30, including an unknown 0, are raised to 30, so 24 gives 30 throughout and 144
    // gives 60, 144, 144.
    for (const Case& c :
         {Case{120, {60, 120, 120}}, Case{60, {60, 60, 60}}, Case{48, {48, 48, 48}},
          Case{24, {30, 30, 30}}, Case{0, {30, 30, 30}}, Case{144, {60, 144, 144}}}) {
        SCOPED_TRACE(c.maximumFramesPerSecond);
        EXPECT_EQ(ScrollFrameClock::frameRateRange(c.maximumFramesPerSecond), c.range);
    }
}

TEST_F(ScrollFrameClockTest, SettlingPausesTheLinkAndTheNextGlideOnTheSameScreenReusesIt) {
    handler->framesUntilSettled = 3;
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.5);
    EXPECT_EQ(handler->ticks.size(), 3u);
    EXPECT_FALSE(clock->isAnimating());
    EXPECT_EQ(clock->lastFrameTime(), 0.0);
    EXPECT_EQ(clock->displayLink(), link(0));
    EXPECT_TRUE(link(0)->isPaused());
    EXPECT_TRUE(link(0)->isValid());
    EXPECT_EQ(sim.runLoop.pendingCount(), 0u) << "a link paused from its frame schedules nothing";
    expectNothingLeftToRun();

    handler->framesUntilSettled = 1000;
    clock->startAnimation(onLeft, sim.clock.now());  // 1.5 s: on a refresh
    // Half a refresh is enough for exactly one frame, fired at 1.5 s and stamped 1/60 later.
    // Measured from the previous glide instead, the step would hit the 0.05 cap.
    sim.runLoop.advanceBy(0.5 / 60.0);
    EXPECT_EQ(sim.screens.links().size(), 1u);
    EXPECT_FALSE(link(0)->isPaused());
    ASSERT_EQ(handler->ticks.size(), 4u);
    EXPECT_NEAR(handler->ticks[3].deltaTimeSeconds, 1.0 / 60.0, 1e-9)
        << "the first frame measures from the start";
}

TEST_F(ScrollFrameClockTest, WheelOverAnotherScreenReplacesTheLink) {
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.04);
    clock->startAnimation(onRight, 0.04);

    ASSERT_EQ(sim.screens.links().size(), 2u);
    EXPECT_FALSE(link(0)->isValid());
    EXPECT_FALSE(link(0)->hasTarget()) << "an invalidated link lets go of its target";
    EXPECT_EQ(clock->displayLink(), link(1));
    EXPECT_EQ(link(1)->screen(), rightScreen);
    EXPECT_EQ(clock->displayID(), 2u);
    // The old link's last frame, fired at 2/60, was stamped 0.05, which is already past 0.04.
    // Changing screens therefore restarts the frame time at the given start time.
    EXPECT_EQ(clock->lastFrameTime(), 0.04);

    // The old link would have had refreshes at 0.05 and later, so an unchanged count shows that
    // invalidation cancelled them.
    const auto before = link(0)->fireCount();
    sim.runLoop.advanceTo(0.1);
    EXPECT_EQ(link(0)->fireCount(), before);
    EXPECT_GT(link(1)->fireCount(), 0);
}

TEST_F(ScrollFrameClockTest, AGlideOnTheTimerHandsOverToTheKeptLinkAndTicksOncePerFrame) {
    handler->framesUntilSettled = 2;
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.5);
    ASSERT_TRUE(link(0)->isPaused()) << "kept for the next glide";

    // No screen to be found: the next glide runs on the timer, out of step with the refreshes.
    handler->framesUntilSettled = 1000;
    sim.screens.setScreens({});
    sim.runLoop.advanceTo(0.51);
    clock->startAnimation(onLeft, 0.51);
    EXPECT_TRUE(clock->hasFallbackTimer());
    EXPECT_TRUE(link(0)->isPaused());
    sim.runLoop.advanceTo(0.535);  // timer frames at 0.51 + 1/60

    // The screen is back: the kept link takes over from the timer.
    sim.screens.setScreens({leftScreen, rightScreen});
    clock->startAnimation(onLeft, 0.535);
    EXPECT_FALSE(clock->hasFallbackTimer());
    EXPECT_EQ(sim.runLoop.activeTimerCount(), 1u) << "the link's pending refresh alone";
    EXPECT_FALSE(link(0)->isPaused());
    ASSERT_EQ(sim.screens.links().size(), 1u);

    const std::size_t ticksBefore = handler->ticks.size();
    const int firesBefore = link(0)->fireCount();
    sim.runLoop.advanceTo(1.0);
    const std::size_t ticks = handler->ticks.size() - ticksBefore;
    // One tick per link fire means no second source is feeding the handler. A surviving timer
    // would also tick at 0.51 + 2/60, about 32.6 refreshes, and fail the whole-number check below.
    EXPECT_EQ(ticks, static_cast<std::size_t>(link(0)->fireCount() - firesBefore));
    for (std::size_t i = ticksBefore; i < handler->ticks.size(); ++i) {
        SCOPED_TRACE(i);
        const double refreshes = handler->ticks[i].frameTimeSeconds * 60.0;
        EXPECT_NEAR(refreshes, std::round(refreshes), 1e-6) << "a frame of the link";
    }
}

TEST_F(ScrollFrameClockTest, ScreensWithoutANumberCountAsTheSameScreen) {
    sim.screens.setScreens({Screen{std::nullopt, Rect{{0, 0}, 800, 600}, 60},
                            Screen{std::nullopt, Rect{{800, 0}, 800, 600}, 60}});
    // The two points lie on different screens, but the link is kept because display IDs are
    // compared and both are empty.
    clock->startAnimation({10, 10}, 0.0);
    clock->startAnimation({900, 10}, 0.01);
    EXPECT_EQ(sim.screens.links().size(), 1u);
    EXPECT_EQ(clock->displayID(), std::nullopt);
}

TEST_F(ScrollFrameClockTest, FrameStepIsTimeSinceTheLastFrameCappedAtFiftyMilliseconds) {
    // The run loop is not advanced in this test, so the link adds no frames of its own.
    clock->startAnimation(onLeft, 5.0);  // frames driven by hand below
    clock->tick(5.01);
    clock->tick(5.21);  // a stall of 0.2 s
    clock->tick(5.21);  // the same timestamp again
    // Repeated and earlier timestamps are dropped without moving the last frame time. Had 5.10
    // been stored, the step to 5.25 would be 0.15 and come out capped at 0.05 instead of 0.04.
    clock->tick(5.10);  // an earlier one
    clock->tick(5.25);
    ASSERT_EQ(handler->ticks.size(), 3u);
    EXPECT_NEAR(handler->ticks[0].deltaTimeSeconds, 0.01, 1e-12);
    EXPECT_EQ(handler->ticks[1].deltaTimeSeconds, 0.05);
    EXPECT_EQ(handler->ticks[1].frameTimeSeconds, 5.21);
    EXPECT_NEAR(handler->ticks[2].deltaTimeSeconds, 0.04, 1e-12);
    EXPECT_EQ(clock->lastFrameTime(), 5.25);
}

TEST_F(ScrollFrameClockTest, StartingWhileRunningKeepsTheFrameTime) {
    clock->startAnimation(onLeft, 0.0);
    clock->tick(0.02);
    clock->startAnimation(onLeft, 0.03);
    // A restart on the same screen must not move the reference to 0.03, or the next step would
    // lose the 0.01 s since the last frame.
    EXPECT_EQ(clock->lastFrameTime(), 0.02);
}

TEST_F(ScrollFrameClockTest, InvalidatingStopsFramesAndDiscardsTheLink) {
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.05);
    clock->invalidateAnimator();
    EXPECT_FALSE(clock->isAnimating());
    EXPECT_EQ(clock->displayLink(), nullptr);
    EXPECT_EQ(clock->displayID(), std::nullopt);
    EXPECT_FALSE(link(0)->isValid());
    clock->tick(0.06);
    expectNothingLeftToRun();
}

TEST_F(ScrollFrameClockTest, FramesStopWhenTheHandlerIsGone) {
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.05);
    std::weak_ptr<RecordingHandler> weak = handler;
    // The fixture holds the only lasting strong reference, so this destroys the handler while a
    // link refresh is still pending. The clock finds out on its next frame and shuts itself down.
    handler.reset();
    ASSERT_TRUE(weak.expired()) << "the clock does not keep its handler alive";
    sim.runLoop.advanceTo(0.1);
    EXPECT_FALSE(clock->isAnimating());
    EXPECT_FALSE(link(0)->isValid()) << "nobody to scroll for: the link is let go";
    sim.runLoop.advanceBy(1.0);
    EXPECT_EQ(sim.runLoop.pendingCount(), 0u);
}

TEST_F(ScrollFrameClockTest, AFrameAfterTheClockIsGoneDoesNothing) {
    clock->startAnimation(onLeft, 0.0);
    sim.runLoop.advanceTo(0.05);
    const auto ticks = handler->ticks.size();
    std::weak_ptr<ScrollFrameClock> weak = clock;
    clock.reset();
    ASSERT_TRUE(weak.expired()) << "the link does not keep the clock alive";
    // Destroying the clock must invalidate its link, since the simulated screens still hold the
    // link object and its next refresh was already scheduled.
    EXPECT_FALSE(link(0)->isValid());
    expectNothingLeftToRun();
    EXPECT_EQ(handler->ticks.size(), ticks);
}

TEST_F(ScrollFrameClockTest, WithoutDisplayLinksATimerRunsAtTheScreenRateOrSixtyWithoutScreens) {
    struct Case {
        bool linksAvailable;
        std::vector<Screen> screens;
        double expectedInterval;
    };
    // The second case shows the floor of 30 applying to timers too. In the third, links are
    // available but there is no screen to attach one to, so the timer runs at 60.
    const std::vector<Case> cases{
        {false, {rightScreen}, 1.0 / 120.0},
        {false, {Screen{3u, Rect{{0, 0}, 800, 600}, 24}}, 1.0 / 30.0},
        {true, {}, 1.0 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedInterval);
        SimPlatform world;
        world.screens.linksAvailable = c.linksAvailable;
        world.screens.setScreens(c.screens);
        auto frames = std::make_shared<RecordingHandler>();
        frames->framesUntilSettled = 4;
        auto timerClock =
            ScrollFrameClock::create(world.clock, world.runLoop, world.screens, frames);

        // In the first case this point lies outside the only screen, which starts at x = 1440, so
        // its rate is reached through the screen fallback.
        timerClock->startAnimation(onLeft, 0.0);
        timerClock->startAnimation(onLeft, 0.0);  // already running: the timer goes on
        EXPECT_TRUE(timerClock->hasFallbackTimer());
        EXPECT_EQ(world.runLoop.activeTimerCount(), 1u);
        EXPECT_TRUE(world.screens.links().empty());

        world.runLoop.advanceTo(1.0);
        ASSERT_EQ(frames->ticks.size(), 4u);
        // The first timer frame comes one full interval after the start, not at once, and is
        // stamped with the time it fires.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(frames->ticks[i].frameTimeSeconds,
                        static_cast<double>(i + 1) * c.expectedInterval, 1e-9);
            EXPECT_NEAR(frames->ticks[i].deltaTimeSeconds, c.expectedInterval, 1e-9);
        }
        EXPECT_FALSE(timerClock->isAnimating());
        EXPECT_FALSE(timerClock->hasFallbackTimer());
        EXPECT_EQ(world.runLoop.activeTimerCount(), 0u);
        EXPECT_EQ(world.runLoop.pendingCount(), 0u);
    }
}

TEST_F(ScrollFrameClockTest, ScreenAtFallsBackToTheMainThenTheFirstScreen) {
    const Screen unnumbered{std::nullopt, Rect{{0, 900}, 1440, 900}, 60};
    struct Case {
        std::vector<Screen> screens;
        std::size_t mainIndex;
        bool queryFails;
        Point at;
        std::optional<Screen> expected;
    };
    // Several cases make the second screen the main one, so falling back to the main screen gives
    // a different answer from falling back to the first. Index 5 is past the end of a two-screen
    // list and so stands for having no main screen.
    const std::vector<Case> cases{
        {{leftScreen, rightScreen}, 0, false, onRight, rightScreen},
        {{leftScreen, rightScreen}, 1, false, {-50, -50}, rightScreen},  // off every screen
        {{leftScreen, rightScreen}, 1, true, onLeft, rightScreen},       // query failed
        {{leftScreen, unnumbered}, 0, false, {10, 1000}, leftScreen},    // no number to match
        {{leftScreen, rightScreen}, 5, false, {-50, -50}, leftScreen},   // no main screen
        {{}, 0, false, onLeft, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        sim.screens.setScreens(cases[i].screens, cases[i].mainIndex);
        // Set on every pass because the cases share one simulated platform, and a failing query
        // would otherwise carry over into the next case.
        sim.screens.failDisplayQuery = cases[i].queryFails;
        EXPECT_EQ(clock->screenAt(cases[i].at), cases[i].expected);
    }
}

}  // namespace
}  // namespace corvel
