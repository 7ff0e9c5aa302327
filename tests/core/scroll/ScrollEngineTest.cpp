// The scroll engine driven as the event tap drives it: wheel events go in through a session tap
// on the simulated event stream, frames come from the simulated display link, and what the
// engine posts (which comes round through the same tap) is the observable output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "app/sim/SimulatedApp.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "core/scroll/ScrollEngine.h"
#include "models/AppState.h"
#include "platform/Log.h"
#include "platform/sim/SimPlatform.h"

namespace corvel {
namespace {

constexpr Point pointer{700.0, 400.0};
constexpr std::uint64_t capsLock = 0x10000;
constexpr std::uint64_t deviceBits = 0x0102;

// A notched wheel event as a mouse delivers it: whole lines, the same as fixed point, and a
// pixel estimate.
Event wheel(std::int64_t linesY, std::int64_t linesX = 0, std::uint64_t flags = 0,
            Point at = pointer) {
    Event event;
    event.type = EventType::scrollWheel;
    event.location = at;
    event.flags = flags;
    event.verticalScroll = {linesY, Fixed16_16::fromWhole(linesY), linesY * 10};
    event.horizontalScroll = {linesX, Fixed16_16::fromWhole(linesX), linesX * 10};
    return event;
}

Event trackpad(ScrollPhase scrollPhase, MomentumPhase momentumPhase) {
    Event event = Event::pixelScroll(4, 0, pointer);
    event.scrollPhase = scrollPhase;
    event.momentumPhase = momentumPhase;
    return event;
}

// One simulated world with an engine behind a tap that routes wheel events to it, as the
// router does.
struct World : EventTapHandler, SimulatedApp {
    ScopedLogCapture log;
    std::shared_ptr<AppState> state = makeState();
    std::shared_ptr<ScrollEngine> engine;
    std::unique_ptr<EventTap> tap;

    explicit World(int framesPerSecond = 60) {
        platform.screens.setScreens({Screen{1u, Rect{{0, 0}, 1440, 900}, framesPerSecond}});
        platform.events.setCursorLocation(pointer);
        engine = ScrollEngine::create(
            routingOf(state), {platform.clock, platform.runLoop, platform.screens, platform.events,
                               platform.workspace});
        tap = platform.events.createSessionTap(eventMaskOf({EventType::scrollWheel}), *this);
    }

    std::optional<Event> handleTappedEvent(const Event& event) override {
        return engine ? engine->processScrollEvent(event) : event;
    }
    void inputInterrupted() override {}
    void mouseRemoved(std::uint64_t) override {}
    void tapLost(const std::string&) override {}

    void setProfile(ScrollPreset preset, double smoothness, double strength = 1.0,
                    bool invert = false) {
        DeviceProfile profile = state->getActiveProfile();
        profile.scrollPreset = preset;
        profile.smoothness = smoothness;
        profile.scrollPresetStrength = strength;
        profile.invertScrollDirection = invert;
        state->updateProfile(profile, "");
    }

    SimEventServices::Passage input(const Event& event) { return platform.events.inject(event); }

    std::vector<Event> posted() const {
        std::vector<Event> events;
        for (const auto& p : platform.events.posts())
            events.push_back(p.event);
        return events;
    }
    std::int64_t postedPixelsY() const {
        std::int64_t sum = 0;
        for (const auto& p : platform.events.posts())
            sum += p.event.verticalScroll.pointDelta;
        return sum;
    }
    std::int64_t postedPixelsX() const {
        std::int64_t sum = 0;
        for (const auto& p : platform.events.posts())
            sum += p.event.horizontalScroll.pointDelta;
        return sum;
    }
    // Vertical pixels of the frames shown at or before `instant` (a frame fired at t is shown one
    // refresh later).
    std::int64_t pixelsShownBy(double instant, int framesPerSecond) const {
        std::int64_t sum = 0;
        for (const auto& p : platform.events.posts()) {
            if (p.time + 1.0 / framesPerSecond <= instant + 1e-9) {
                sum += p.event.verticalScroll.pointDelta;
            }
        }
        return sum;
    }

    bool idle() const {
        return !engine->frameClock().isAnimating() && platform.runLoop.activeTimerCount() == 0 &&
               platform.runLoop.pendingCount() == 0;
    }
};

struct ScrollEngineTest : ::testing::Test {
    World world;
};

TEST_F(ScrollEngineTest, OneNotchFromRestPlaysTheGoldenGlide) {
    // Default profile otherwise, so inversion is on: a notch of -1 scrolls +48 pixels.
    DeviceProfile profile = world.state->getActiveProfile();
    ASSERT_TRUE(profile.invertScrollDirection);
    profile.scrollPreset = ScrollPreset::balanced;
    profile.smoothness = 0.5;
    profile.scrollPresetStrength = 1.0;
    world.state->updateProfile(profile, "");

    const auto passage = world.input(wheel(-1));
    EXPECT_EQ(passage.decision, SimEventServices::Decision::swallowed);
    EXPECT_NEAR(world.engine->responseTime(), 0.0397, 0.0001);
    EXPECT_DOUBLE_EQ(world.engine->vertical().remainingDistance, 48.0);
    world.platform.runLoop.advanceTo(2.0);

    struct Expected {
        int frame;
        std::int32_t pixels;
        ScrollPhase scrollPhase;
        MomentumPhase momentumPhase;
    };
    using enum MomentumPhase;
    constexpr auto noPhase = ScrollPhase::none;
    const std::vector<Expected> stream{
        {1, 3, ScrollPhase::began, none},   {2, 6, ScrollPhase::changed, none},
        {3, 8, ScrollPhase::changed, none}, {4, 7, ScrollPhase::changed, none},
        {5, 5, ScrollPhase::changed, none}, {6, 5, ScrollPhase::changed, none},
        {7, 3, ScrollPhase::changed, none}, {8, 3, ScrollPhase::changed, none},
        {9, 0, ScrollPhase::ended, none},   {9, 2, noPhase, begin},
        {10, 2, noPhase, continuing},       {11, 1, noPhase, continuing},
        {12, 1, noPhase, continuing},       {14, 1, noPhase, continuing},
        {32, 1, noPhase, continuing},       {32, 0, noPhase, end},
    };
    const auto& posts = world.platform.events.posts();
    ASSERT_EQ(posts.size(), stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i) {
        SCOPED_TRACE(i);
        const Event& e = posts[i].event;
        // Frame k fires at (k - 1) / 60 s and is shown at k / 60 s.
        EXPECT_NEAR(posts[i].time, (stream[i].frame - 1) / 60.0, 1e-9);
        EXPECT_EQ(e.type, EventType::scrollWheel);
        EXPECT_EQ(e.verticalScroll.pointDelta, stream[i].pixels);
        EXPECT_EQ(e.horizontalScroll, ScrollAxisDeltas{});
        EXPECT_EQ(e.scrollPhase, stream[i].scrollPhase);
        EXPECT_EQ(e.momentumPhase, stream[i].momentumPhase);
        EXPECT_EQ(e.sourceUserData, Event::scrollMarker);
        EXPECT_TRUE(e.isContinuous);
        EXPECT_EQ(e.flags, 0u);
        EXPECT_EQ(e.location, pointer);
    }
    EXPECT_EQ(world.postedPixelsY(), 48);

    // Everything posted came round through the tap and passed untouched.
    std::size_t cameRound = 0;
    for (const auto& p : world.platform.events.passages()) {
        if (p.origin != SimEventServices::Origin::posted) continue;
        ++cameRound;
        EXPECT_EQ(p.decision, SimEventServices::Decision::passed);
        EXPECT_EQ(p.output, p.input);
    }
    EXPECT_EQ(cameRound, stream.size());

    // Settled: the link is kept, paused, and nothing keeps firing.
    EXPECT_TRUE(world.idle());
    ASSERT_EQ(world.platform.screens.links().size(), 1u);
    const auto& link = world.platform.screens.links()[0];
    EXPECT_TRUE(link->isValid());
    EXPECT_TRUE(link->isPaused());
    EXPECT_EQ(link->fireCount(), 32);
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(link->fireCount(), 32);
    EXPECT_EQ(world.platform.events.posts().size(), stream.size());
}

TEST_F(ScrollEngineTest, NextGlideOnTheSameScreenReusesThePausedLink) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1));
    world.platform.runLoop.advanceTo(1.0);
    ASSERT_TRUE(world.idle());
    world.platform.events.clearRecords();

    world.input(wheel(-1));
    world.platform.runLoop.advanceTo(2.0);
    ASSERT_EQ(world.platform.screens.links().size(), 1u);
    const auto& link = world.platform.screens.links()[0];
    EXPECT_EQ(world.engine->frameClock().displayLink(), link);
    EXPECT_TRUE(link->isValid());
    EXPECT_TRUE(link->isPaused());
    ASSERT_FALSE(world.posted().empty());
    EXPECT_EQ(world.posted().front().scrollPhase, ScrollPhase::began) << "a gesture of its own";
    EXPECT_EQ(world.posted().back().momentumPhase, MomentumPhase::end);
    EXPECT_EQ(world.postedPixelsY(), -48);
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, SettledTimerGlideLeavesNothingRunning) {
    world.platform.screens.linksAvailable = false;
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1));
    EXPECT_TRUE(world.engine->frameClock().hasFallbackTimer());
    world.platform.runLoop.advanceTo(2.0);
    EXPECT_EQ(world.postedPixelsY(), 48);
    EXPECT_EQ(world.posted().back().momentumPhase, MomentumPhase::end);
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, ResponseTimeFollowsPresetAndSmoothness) {
    struct Case {
        ScrollPreset preset;
        double smoothness;
        double seconds;
    };
    const Case cases[] = {
        {ScrollPreset::balanced, 0.0, 0.0176},  {ScrollPreset::balanced, 1.0, 0.072},
        {ScrollPreset::aggressive, 0.0, 0.022}, {ScrollPreset::aggressive, 1.0, 0.09},
        {ScrollPreset::extreme, 0.0, 0.0264},   {ScrollPreset::extreme, 1.0, 0.108},
        {ScrollPreset::balanced, -1.0, 0.0176}, {ScrollPreset::balanced, 2.0, 0.072},
        {ScrollPreset::extreme, -1.0, 0.0264},  {ScrollPreset::extreme, 2.0, 0.108},
    };
    EXPECT_DOUBLE_EQ(world.engine->responseTime(), 0.08) << "before any input";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.preset) << " at " << c.smoothness);
        world.setProfile(c.preset, c.smoothness);
        world.input(wheel(1));
        EXPECT_NEAR(world.engine->responseTime(), c.seconds, 1e-12);
        world.engine->cancelScrolling();
        EXPECT_NEAR(world.engine->responseTime(), c.seconds, 1e-12) << "kept by cancel";
    }
}

TEST_F(ScrollEngineTest, PresetGainAndClampedStrengthSetTheQueuedDistance) {
    struct Case {
        ScrollPreset preset;
        double strength;
        double queuedPixels;
    };
    const Case cases[] = {
        {ScrollPreset::balanced, 1.0, 48.0}, {ScrollPreset::aggressive, 1.0, 64.8},
        {ScrollPreset::extreme, 1.0, 88.8},  {ScrollPreset::balanced, 2.0, 96.0},
        {ScrollPreset::balanced, 3.0, 96.0}, {ScrollPreset::balanced, 0.5, 24.0},
        {ScrollPreset::balanced, 0.1, 24.0}, {ScrollPreset::extreme, 3.0, 177.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.preset) << " at " << c.strength);
        world.setProfile(c.preset, 0.5, c.strength);
        world.input(wheel(1, -1));
        EXPECT_NEAR(world.engine->vertical().remainingDistance, c.queuedPixels, 1e-9);
        EXPECT_NEAR(world.engine->horizontal().remainingDistance, -c.queuedPixels, 1e-9);
        world.engine->cancelScrolling();
    }
}

TEST_F(ScrollEngineTest, DeltaSourcesInOrderOfPrecedence) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    struct Case {
        std::int64_t line;
        double fixed;
        std::int64_t point;
        double queuedPixels;
    };
    const Case cases[] = {
        {2, 0.5, 7, 96.0},  // the line delta when there is one
        {0, 0.5, 7, 24.0},  // else fixed point, fraction included
        {0, 0.0, 3, 144.0},
        {-1, -1.0, -10, -48.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Event event = wheel(0);
        event.verticalScroll = {c.line, Fixed16_16::fromDouble(c.fixed), c.point};
        EXPECT_FALSE(world.engine->processScrollEvent(event));
        EXPECT_NEAR(world.engine->vertical().remainingDistance, c.queuedPixels, 1e-9);
        world.engine->cancelScrolling();
    }
}

TEST_F(ScrollEngineTest, EventsWithoutMotionOrMarkedOursPassAndChangeNothing) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1));
    world.platform.runLoop.advanceBy(0.05);
    const auto posts = world.platform.events.posts().size();
    const ScrollAxisDynamics vertical = world.engine->vertical();
    const ScrollSession session = world.engine->session();

    Event marked = trackpad(ScrollPhase::changed, MomentumPhase::none);
    marked.sourceUserData = Event::scrollMarker;
    Event still = wheel(0, 0, EventFlags::option);
    for (const Event& event : {marked, still}) {
        EXPECT_EQ(world.engine->processScrollEvent(event), event);
        EXPECT_EQ(world.engine->vertical(), vertical);
        EXPECT_EQ(world.engine->session(), session);
        EXPECT_EQ(world.engine->lastInputAttenuation(), 1.0);
        EXPECT_EQ(world.platform.events.posts().size(), posts);
    }
}

TEST_F(ScrollEngineTest, DisabledOrWithoutStateEverythingPasses) {
    world.state->isEnabled = false;
    EXPECT_EQ(world.input(wheel(1)).output, wheel(1));
    EXPECT_TRUE(world.engine->vertical().isAtRest());

    world.state->isEnabled = true;
    world.input(wheel(1));
    world.platform.runLoop.advanceBy(0.05);
    world.forgetRouting();
    EXPECT_EQ(world.input(wheel(1)).output, wheel(1));
    // The next frame finds the state gone and ends the glide with its closing phase.
    world.platform.runLoop.advanceBy(0.1);
    ASSERT_FALSE(world.posted().empty());
    EXPECT_EQ(world.posted().back().scrollPhase, ScrollPhase::cancelled);
    EXPECT_TRUE(world.engine->vertical().isAtRest());
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, InversionFlipsBothAxes) {
    world.setProfile(ScrollPreset::balanced, 0.5, 1.0, true);
    world.input(wheel(1, -2));
    EXPECT_DOUBLE_EQ(world.engine->vertical().remainingDistance, -48.0);
    EXPECT_DOUBLE_EQ(world.engine->horizontal().remainingDistance, 96.0);
}

TEST_F(ScrollEngineTest, ShiftIsCarriedButDoesNotTurnTheAxis) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1, 0, EventFlags::shift | capsLock | deviceBits));
    EXPECT_EQ(world.engine->activeEventFlags(), EventFlags::shift);
    world.platform.runLoop.advanceTo(2.0);
    EXPECT_EQ(world.postedPixelsY(), 48);
    EXPECT_EQ(world.postedPixelsX(), 0);
    for (const Event& e : world.posted())
        EXPECT_EQ(e.flags, EventFlags::shift);
}

TEST_F(ScrollEngineTest, PassthroughFlagsKeepOnlyTheModifiers) {
    const std::uint64_t modifiers = EventFlags::shift | EventFlags::control | EventFlags::option |
                                    EventFlags::command | EventFlags::secondaryFn;
    EXPECT_EQ(ScrollEngine::passthroughEventFlags(~std::uint64_t{0}), modifiers);
    EXPECT_EQ(ScrollEngine::passthroughEventFlags(capsLock | deviceBits | 0x200000), 0u);
}

TEST_F(ScrollEngineTest, OptionShrinksTheGlideAndReleasingItNeverEnlargesIt) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1));
    world.platform.runLoop.advanceBy(0.05);  // three frames in
    const ScrollAxisDynamics before = world.engine->vertical();
    ASSERT_GT(before.remainingDistance, 10.0);

    world.input(wheel(1, 0, EventFlags::option));
    const ScrollAxisDynamics fine = world.engine->vertical();
    EXPECT_NEAR(fine.remainingDistance, 0.18 * before.remainingDistance + 0.18 * 48, 1e-9);
    EXPECT_NEAR(fine.velocity, 0.18 * before.velocity, 1e-9);
    EXPECT_NEAR(fine.fractionalPixels, 0.18 * before.fractionalPixels, 1e-12);
    EXPECT_DOUBLE_EQ(world.engine->lastInputAttenuation(), 0.18);

    world.input(wheel(1, 0, EventFlags::option));  // still held: no further shrinking
    EXPECT_NEAR(world.engine->vertical().remainingDistance, fine.remainingDistance + 0.18 * 48,
                1e-9);

    const ScrollAxisDynamics held = world.engine->vertical();
    world.input(wheel(1));  // released
    EXPECT_NEAR(world.engine->vertical().remainingDistance, held.remainingDistance + 48, 1e-9);
    EXPECT_EQ(world.engine->vertical().velocity, held.velocity);
    EXPECT_DOUBLE_EQ(world.engine->lastInputAttenuation(), 1.0);
}

TEST_F(ScrollEngineTest, QueueLimitIgnoresTheOptionAttenuation) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    for (int i = 0; i < 20; ++i)
        world.engine->processScrollEvent(wheel(1));
    EXPECT_DOUBLE_EQ(world.engine->vertical().remainingDistance, 576.0);

    world.engine->cancelScrolling();
    for (int i = 0; i < 100; ++i)
        world.engine->processScrollEvent(wheel(-1, 0, EventFlags::option));
    EXPECT_DOUBLE_EQ(world.engine->vertical().remainingDistance, -576.0)
        << "fine mode builds up to the full limit, not 18 % of it";
}

TEST_F(ScrollEngineTest, PhasedInputPassesAndCancelsTheGlideWithItsClosingEvent) {
    struct Case {
        Event event;
        double glideSeconds;  // how long the glide ran before
        ScrollPhase closingScrollPhase;
        MomentumPhase closingMomentumPhase;
    };
    const Case cases[] = {
        {trackpad(ScrollPhase::began, MomentumPhase::none), 0.05, ScrollPhase::cancelled,
         MomentumPhase::none},
        {trackpad(ScrollPhase::changed, MomentumPhase::none), 0.05, ScrollPhase::cancelled,
         MomentumPhase::none},
        {trackpad(static_cast<ScrollPhase>(128), MomentumPhase::none), 0.05, ScrollPhase::cancelled,
         MomentumPhase::none},  // "may begin"
        {trackpad(ScrollPhase::none, MomentumPhase::continuing), 0.05, ScrollPhase::cancelled,
         MomentumPhase::none},
        {trackpad(ScrollPhase::ended, MomentumPhase::none), 0.3, ScrollPhase::none,
         MomentumPhase::end},
        {trackpad(ScrollPhase::none, MomentumPhase::begin), 0.3, ScrollPhase::none,
         MomentumPhase::end},
    };
    world.setProfile(ScrollPreset::balanced, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.event.scrollPhase) << "/"
                                        << static_cast<int>(c.event.momentumPhase));
        world.input(wheel(1, 1, EventFlags::command));
        world.platform.runLoop.advanceBy(c.glideSeconds);
        world.platform.events.clearRecords();

        const auto passage = world.input(c.event);
        EXPECT_EQ(passage.output, c.event);
        ASSERT_EQ(world.platform.events.posts().size(), 1u);
        const Event closing = world.posted()[0];
        EXPECT_EQ(closing.scrollPhase, c.closingScrollPhase);
        EXPECT_EQ(closing.momentumPhase, c.closingMomentumPhase);
        EXPECT_EQ(closing.verticalScroll, ScrollAxisDeltas{});
        EXPECT_EQ(closing.flags, EventFlags::command);
        EXPECT_EQ(closing.sourceUserData, Event::scrollMarker);

        EXPECT_EQ(world.engine->vertical(), ScrollAxisDynamics{});
        EXPECT_EQ(world.engine->horizontal(), ScrollAxisDynamics{});
        EXPECT_EQ(world.engine->session(), ScrollSession{});
        EXPECT_EQ(world.engine->activeEventFlags(), 0u);
        EXPECT_FALSE(world.engine->frameClock().displayLink()) << "link discarded";
        world.platform.runLoop.advanceBy(1.0);
        EXPECT_EQ(world.platform.events.posts().size(), 1u) << "nothing after the closing event";
        EXPECT_TRUE(world.idle());
    }
    world.platform.events.clearRecords();
    EXPECT_EQ(world.input(cases[0].event).output, cases[0].event);
    EXPECT_TRUE(world.platform.events.posts().empty()) << "nothing owed when idle";
}

TEST_F(ScrollEngineTest, GlideSettlingWithinTheInputGapEndsTheGestureWithoutMomentum) {
    // Even the quickest spring (balanced at smoothness 0) takes about a quarter of a second to
    // settle a notch, so the wheel keeps turning finely late in the glide, as a free-spinning
    // wheel does: the glide then settles less than 0.14 s after the last input.
    world.setProfile(ScrollPreset::balanced, 0.0);
    Event fine = wheel(0);
    fine.verticalScroll.fixedPtDelta = Fixed16_16::fromRaw(1);  // 1/65536 of a line
    world.input(wheel(1));
    world.platform.runLoop.advanceTo(0.09);
    world.input(fine);
    world.platform.runLoop.advanceTo(0.18);
    world.input(fine);
    world.platform.runLoop.advanceTo(1.0);

    const auto& posts = world.platform.events.posts();
    ASSERT_GE(posts.size(), 3u);
    EXPECT_LT(posts.back().time - 0.18, 0.14);
    EXPECT_EQ(posts.front().event.scrollPhase, ScrollPhase::began);
    for (const auto& p : posts)
        EXPECT_EQ(p.event.momentumPhase, MomentumPhase::none);
    EXPECT_EQ(posts.back().event.scrollPhase, ScrollPhase::ended);
    EXPECT_EQ(posts.back().event.verticalScroll, ScrollAxisDeltas{});
    EXPECT_EQ(world.postedPixelsY(), 48);
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, ScrollingAgainElsewhereDuringMomentumDropsTheOldGlide) {
    constexpr Point elsewhere{300.0, 200.0};
    // A slow spring, so a good part of the glide is still to go 0.3 s in.
    world.setProfile(ScrollPreset::balanced, 1.0);
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "elsewhere" : "same place");
        world.input(wheel(1));
        world.platform.runLoop.advanceBy(0.3);
        ASSERT_EQ(world.engine->session().stage, ScrollSession::Stage::momentum);
        const ScrollAxisDynamics old = world.engine->vertical();
        ASSERT_GT(old.remainingDistance, 1.0);
        world.platform.events.clearRecords();

        world.input(wheel(1, 0, 0, moved ? elsewhere : pointer));
        ASSERT_EQ(world.platform.events.posts().size(), 1u);
        EXPECT_EQ(world.posted()[0].momentumPhase, MomentumPhase::end);
        const ScrollAxisDynamics now = world.engine->vertical();
        if (moved) {
            EXPECT_EQ(now.remainingDistance, 48.0) << "the old remainder is dropped";
            EXPECT_EQ(now.velocity, 0.0);
            EXPECT_EQ(now.fractionalPixels, 0.0);
        } else {
            EXPECT_EQ(now.remainingDistance, old.remainingDistance + 48.0);
            EXPECT_EQ(now.velocity, old.velocity);
        }
        world.engine->cancelScrolling();
    }
}

TEST_F(ScrollEngineTest, AnotherApplicationComingToTheFrontEndsTheGlide) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(3));
    world.platform.runLoop.advanceBy(0.05);
    world.platform.events.clearRecords();

    world.platform.workspace.activateOtherApplication();
    ASSERT_EQ(world.platform.events.posts().size(), 1u);
    EXPECT_EQ(world.posted()[0].scrollPhase, ScrollPhase::cancelled);
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(world.platform.events.posts().size(), 1u);
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, TeardownPostsTheClosingEventAndStopsListening) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1));
    world.platform.runLoop.advanceBy(0.3);  // in momentum
    world.platform.events.clearRecords();

    world.engine.reset();
    ASSERT_EQ(world.platform.events.posts().size(), 1u);
    EXPECT_EQ(world.posted()[0].momentumPhase, MomentumPhase::end);
    EXPECT_EQ(world.platform.workspace.applicationActivated().observerCount(), 0u);
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(world.platform.events.posts().size(), 1u);
    EXPECT_TRUE(world.platform.runLoop.pendingCount() == 0 &&
                world.platform.runLoop.activeTimerCount() == 0);
}

TEST(ScrollEngineRateTest, OneTwentyHertzFollowsTheSixtyHertzPathWithinAPixel) {
    World at60(60);
    World at120(120);
    at60.setProfile(ScrollPreset::balanced, 0.5);
    at120.setProfile(ScrollPreset::balanced, 0.5);
    at60.input(wheel(1));
    at120.input(wheel(1));
    // The spring is the same curve at both rates: after the frames shown at k / 60 s (fired one
    // refresh earlier), the distance still to go agrees to rounding.
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE(k);
        at60.platform.runLoop.advanceTo((k - 1) / 60.0 + 1e-6);
        at120.platform.runLoop.advanceTo((2 * k - 1) / 120.0 + 1e-6);
        EXPECT_NEAR(at60.engine->vertical().remainingDistance,
                    at120.engine->vertical().remainingDistance, 1e-9);
    }
    for (World* world : {&at60, &at120}) {
        world->platform.runLoop.advanceTo(2.0);
        EXPECT_EQ(world->postedPixelsY(), 48);
        EXPECT_TRUE(world->idle());
    }
    for (int k = 1; k <= 60; ++k) {
        SCOPED_TRACE(k);
        const double instant = k / 60.0;
        EXPECT_LE(std::abs(at60.pixelsShownBy(instant, 60) - at120.pixelsShownBy(instant, 120)), 1);
    }
}

// Over any series of notches, cancels and trackpad interruptions, the pixels posted on an axis
// add up to the distance queued minus what reversals and cancels dropped.
TEST(ScrollEnginePropertyTest, PostedPixelsAccountForEveryQueuedDistance) {
    World world;
    world.setProfile(ScrollPreset::balanced, 0.5);
    constexpr double gain = 48.0;
    constexpr double limit = 12 * gain;
    std::mt19937 random(20240611);

    struct Ledger {
        double queued = 0.0;
        double discarded = 0.0;
        int lastDirection = 0;
        int notches = 0;
    };
    Ledger ledgerY;
    Ledger ledgerX;
    // What an axis still owes: the distance to go and the fraction not yet handed out.
    const auto owed = [](const ScrollAxisDynamics& axis) {
        return axis.remainingDistance + axis.fractionalPixels;
    };
    const auto discardAll = [&] {
        ledgerY.discarded += owed(world.engine->vertical());
        ledgerX.discarded += owed(world.engine->horizontal());
        ledgerY.lastDirection = ledgerX.lastDirection = 0;
    };
    // Queues `lines` on an axis unless the queue limit would cut it; returns the lines sent.
    const auto plan = [&](Ledger& ledger, const ScrollAxisDynamics& axis,
                          std::int64_t lines) -> std::int64_t {
        const double distance = static_cast<double>(lines) * gain;
        if (lines == 0) return 0;
        const int direction = lines > 0 ? 1 : -1;
        const bool reversal = ledger.lastDirection != 0 && ledger.lastDirection != direction;
        if (!reversal && std::abs(axis.remainingDistance + distance) > limit) return 0;
        if (reversal) ledger.discarded += owed(axis);
        ledger.queued += distance;
        ledger.lastDirection = direction;
        ++ledger.notches;
        return lines;
    };

    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<std::int64_t> lines(-3, 3);
    std::uniform_real_distribution<double> gap(0.002, 0.3);
    for (int step = 0; step < 600; ++step) {
        const int a = action(random);
        if (a < 75) {
            const std::int64_t y = plan(ledgerY, world.engine->vertical(), lines(random));
            const std::int64_t x =
                a < 20 ? plan(ledgerX, world.engine->horizontal(), lines(random)) : 0;
            if (y != 0 || x != 0) {
                EXPECT_FALSE(world.input(wheel(y, x)).output);
            }
        } else if (a < 85) {
            discardAll();
            world.input(trackpad(ScrollPhase::began, MomentumPhase::none));
        } else if (a < 90) {
            discardAll();
            world.engine->cancelScrolling();  // a click
        }
        world.platform.runLoop.advanceBy(gap(random));
    }
    world.platform.runLoop.advanceBy(5.0);
    EXPECT_TRUE(world.idle());
    discardAll();  // the fractions left over
    world.engine->cancelScrolling();

    EXPECT_GT(ledgerY.notches, 300);
    EXPECT_GT(ledgerX.notches, 50);
    EXPECT_NEAR(static_cast<double>(world.postedPixelsY()), ledgerY.queued - ledgerY.discarded,
                1e-6);
    EXPECT_NEAR(static_cast<double>(world.postedPixelsX()), ledgerX.queued - ledgerX.discarded,
                1e-6);
}

}  // namespace
}  // namespace corvel
