// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "backends/sim/SimPlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "core/scroll/ScrollEngine.h"
#include "models/AppState.h"
#include "platform/Log.h"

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
    int framesPerSecond;

    explicit World(int framesPerSecond = 60) : framesPerSecond(framesPerSecond) {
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
    void mouseRemoved(std::uint64_t, const std::optional<MouseID>&) override {}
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
    void advanceTo(double seconds) { platform.runLoop.advanceTo(seconds); }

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
    // The pixels posted on one axis by each refresh, numbered from the first at time 0; trailing
    // refreshes without pixels are left off. Closing events, posted between refreshes, carry
    // none.
    std::vector<std::int64_t> pixelsPerFrame(bool vertical) const {
        std::vector<std::int64_t> frames;
        for (const auto& p : platform.events.posts()) {
            const std::int64_t pixels =
                vertical ? p.event.verticalScroll.pointDelta : p.event.horizontalScroll.pointDelta;
            if (pixels == 0) continue;
            const auto frame = static_cast<std::size_t>(std::llround(p.time * framesPerSecond));
            if (frames.size() <= frame) frames.resize(frame + 1, 0);
            frames[frame] += pixels;
        }
        return frames;
    }
    // Vertical pixels of the frames shown at or before `instant` (a frame fired at t is shown one
    // refresh later).
    std::int64_t pixelsShownBy(double instant) const {
        std::int64_t sum = 0;
        for (const auto& p : platform.events.posts()) {
            if (p.time + 1.0 / framesPerSecond <= instant + 1e-9) {
                sum += p.event.verticalScroll.pointDelta;
            }
        }
        return sum;
    }

    // No frame is coming: no link or timer is running and no work waits.
    bool idle() const {
        return platform.runLoop.activeTimerCount() == 0 && platform.runLoop.pendingCount() == 0;
    }
};

// One axis of a glide that began at time 0 and ran frame after frame, worked out with the
// axis model the engine builds on: frame k fires at k / rate and is shown one refresh later.
// What the engine posts on that axis must match `pixels` frame by frame.
struct ReferenceAxis {
    double responseTime;
    double queueLimit = 12 * 48.0;
    int framesPerSecond = 60;
    ScrollAxisDynamics axis{};
    std::vector<std::int64_t> pixels{};

    ReferenceAxis& add(double distance) {
        axis.add(distance, queueLimit);
        return *this;
    }
    ReferenceAxis& frames(int count) {
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<double>(pixels.size());
            const double step = (k + 1) / framesPerSecond - k / framesPerSecond;
            pixels.push_back(axis.pixels(axis.advance(step, responseTime)));
        }
        return *this;
    }
    // Runs to rest; the refreshes without pixels at the end are left off, as pixelsPerFrame does.
    std::vector<std::int64_t> settle() {
        while (!axis.isAtRest())
            frames(1);
        while (!pixels.empty() && pixels.back() == 0)
            pixels.pop_back();
        return pixels;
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

    // The spring of every frame below.
    EXPECT_NEAR(ScrollEngine::responseTimeFor(ScrollPreset::balanced, 0.5), 0.0397, 0.0001);
    const auto passage = world.input(wheel(-1));
    EXPECT_EQ(passage.decision, SimEventServices::Decision::swallowed);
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
    ASSERT_EQ(world.platform.screens.links().size(), 1u);
    const auto& link = world.platform.screens.links()[0];
    const int firstGlideFrames = link->fireCount();
    world.platform.events.clearRecords();

    world.input(wheel(-1));
    world.platform.runLoop.advanceTo(2.0);
    ASSERT_EQ(world.platform.screens.links().size(), 1u) << "no second link";
    EXPECT_GT(link->fireCount(), firstGlideFrames) << "the kept link drove the second glide";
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
    EXPECT_EQ(world.platform.runLoop.activeTimerCount(), 1u) << "the frame timer";
    EXPECT_TRUE(world.platform.screens.links().empty());
    world.platform.runLoop.advanceTo(2.0);
    EXPECT_EQ(world.postedPixelsY(), 48);
    EXPECT_EQ(world.posted().back().momentumPhase, MomentumPhase::end);
    EXPECT_TRUE(world.idle());
}

TEST(ScrollEngineGlideTest, ResponseTimeFollowsPresetAndSmoothness) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.preset) << " at " << c.smoothness);
        EXPECT_NEAR(ScrollEngine::responseTimeFor(c.preset, c.smoothness), c.seconds, 1e-12);
        // The glide of one notch follows the spring of that response time, frame by frame. The
        // gain differs by preset; the strength is 1.
        World world;
        world.setProfile(c.preset, c.smoothness);
        world.input(wheel(1));
        world.advanceTo(2.0);
        const double gain = ScrollEngine::presetFor(c.preset).gainPixelsPerLine;
        EXPECT_EQ(world.pixelsPerFrame(true),
                  (ReferenceAxis{c.seconds, 12 * gain}.add(gain).settle()));
    }
}

TEST(ScrollEngineGlideTest, PresetGainAndClampedStrengthSetTheQueuedDistance) {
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
        World world;
        world.setProfile(c.preset, 0.5, c.strength);
        world.input(wheel(1, -1));
        world.advanceTo(2.0);
        const double responseTime = ScrollEngine::responseTimeFor(c.preset, 0.5);
        const double limit = 12 * c.queuedPixels;
        EXPECT_EQ(world.pixelsPerFrame(true),
                  (ReferenceAxis{responseTime, limit}.add(c.queuedPixels).settle()));
        EXPECT_EQ(world.pixelsPerFrame(false),
                  (ReferenceAxis{responseTime, limit}.add(-c.queuedPixels).settle()));
        // The fraction of a pixel stays behind.
        EXPECT_EQ(world.postedPixelsY(), static_cast<std::int64_t>(c.queuedPixels));
    }
}

TEST(ScrollEngineGlideTest, DeltaSourcesInOrderOfPrecedence) {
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
    const double responseTime = ScrollEngine::responseTimeFor(ScrollPreset::balanced, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        World world;
        world.setProfile(ScrollPreset::balanced, 0.5);
        Event event = wheel(0);
        event.verticalScroll = {c.line, Fixed16_16::fromDouble(c.fixed), c.point};
        EXPECT_FALSE(world.input(event).output);
        world.advanceTo(2.0);
        EXPECT_EQ(world.pixelsPerFrame(true),
                  (ReferenceAxis{responseTime}.add(c.queuedPixels).settle()));
    }
}

TEST_F(ScrollEngineTest, EventsWithoutMotionOrMarkedOursPassAndChangeNothing) {
    Event marked = trackpad(ScrollPhase::changed, MomentumPhase::none);
    marked.sourceUserData = Event::scrollMarker;
    const Event still = wheel(0, 0, EventFlags::option);
    // The same glide twice, once with those events in the middle of it. Had the motionless
    // event with Option set the fine mode, the Option notch that follows would not shrink the
    // glide; had either touched the glide or its gesture, the posts would differ.
    World undisturbed;
    for (World* w : {&world, &undisturbed}) {
        w->setProfile(ScrollPreset::balanced, 0.5);
        w->input(wheel(1));
        w->advanceTo(0.05);
    }
    const auto posts = world.platform.events.posts().size();
    for (const Event& event : {marked, still}) {
        EXPECT_EQ(world.engine->processScrollEvent(event), event);
        EXPECT_EQ(world.platform.events.posts().size(), posts);
    }
    for (World* w : {&world, &undisturbed}) {
        w->input(wheel(1, 0, EventFlags::option));
        w->advanceTo(2.0);
    }
    EXPECT_EQ(world.platform.events.posts(), undisturbed.platform.events.posts());
}

TEST_F(ScrollEngineTest, DisabledOrWithoutStateEverythingPasses) {
    world.state->isEnabled = false;
    EXPECT_EQ(world.input(wheel(1)).output, wheel(1));
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_TRUE(world.posted().empty()) << "nothing queued";
    EXPECT_TRUE(world.idle());

    world.state->isEnabled = true;
    world.input(wheel(1));
    world.platform.runLoop.advanceBy(0.05);
    world.forgetRouting();
    EXPECT_EQ(world.input(wheel(1)).output, wheel(1));
    // The next frame finds the state gone and ends the glide with its closing phase.
    world.platform.runLoop.advanceBy(0.1);
    ASSERT_FALSE(world.posted().empty());
    EXPECT_EQ(world.posted().back().scrollPhase, ScrollPhase::cancelled);
    const auto posts = world.posted().size();
    world.platform.runLoop.advanceBy(1.0);
    EXPECT_EQ(world.posted().size(), posts) << "nothing of the glide is left";
    EXPECT_TRUE(world.idle());
}

TEST_F(ScrollEngineTest, InversionFlipsBothAxes) {
    world.setProfile(ScrollPreset::balanced, 0.5, 1.0, true);
    world.input(wheel(1, -2));
    world.advanceTo(2.0);
    EXPECT_EQ(world.postedPixelsY(), -48);
    EXPECT_EQ(world.postedPixelsX(), 96);
}

TEST_F(ScrollEngineTest, ShiftIsCarriedButDoesNotTurnTheAxis) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    world.input(wheel(1, 0, EventFlags::shift | capsLock | deviceBits));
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
    ReferenceAxis reference{ScrollEngine::responseTimeFor(ScrollPreset::balanced, 0.5)};
    // Every notch comes between two refreshes, so each frame steps 1/60 s.
    world.input(wheel(1));
    world.advanceTo(0.042);
    reference.add(48).frames(3);
    // Option: what is left of the glide (distance, speed and carried fraction) shrinks to 18 %,
    // and the notch queues 18 % of its distance.
    world.input(wheel(1, 0, EventFlags::option));
    world.advanceTo(0.075);
    reference.axis.scale(0.18);
    reference.add(0.18 * 48).frames(2);
    // Still held: no further shrinking.
    world.input(wheel(1, 0, EventFlags::option));
    world.advanceTo(0.11);
    reference.add(0.18 * 48).frames(2);
    // Released: a whole notch again, and the glide keeps its size and speed.
    world.input(wheel(1));
    world.advanceTo(0.13);
    reference.add(48).frames(1);
    // Held again: it shrinks again.
    world.input(wheel(1, 0, EventFlags::option));
    world.advanceTo(2.0);
    reference.axis.scale(0.18);
    reference.add(0.18 * 48);
    EXPECT_EQ(world.pixelsPerFrame(true), reference.settle());
}

TEST_F(ScrollEngineTest, QueueLimitIgnoresTheOptionAttenuation) {
    world.setProfile(ScrollPreset::balanced, 0.5);
    for (int i = 0; i < 20; ++i)
        world.engine->processScrollEvent(wheel(1));
    world.advanceTo(3.0);
    EXPECT_EQ(world.postedPixelsY(), 576);

    world.platform.events.clearRecords();
    for (int i = 0; i < 100; ++i)
        world.engine->processScrollEvent(wheel(-1, 0, EventFlags::option));
    world.advanceTo(6.0);
    EXPECT_EQ(world.postedPixelsY(), -576)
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

        ASSERT_FALSE(world.platform.screens.links().empty());
        EXPECT_FALSE(world.platform.screens.links().back()->isValid()) << "link discarded";
        world.platform.runLoop.advanceBy(1.0);
        EXPECT_EQ(world.platform.events.posts().size(), 1u) << "nothing after the closing event";
        EXPECT_TRUE(world.idle());

        // Nothing of the glide or its gesture is left: the next notch begins a gesture of its
        // own and glides exactly its own distance, on its own axis.
        world.platform.events.clearRecords();
        world.input(wheel(1));
        world.platform.runLoop.advanceBy(2.0);
        ASSERT_FALSE(world.posted().empty());
        EXPECT_EQ(world.posted().front().scrollPhase, ScrollPhase::began);
        EXPECT_EQ(world.postedPixelsY(), 48);
        EXPECT_EQ(world.postedPixelsX(), 0);
        world.platform.events.clearRecords();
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

TEST(ScrollEngineGlideTest, ScrollingAgainElsewhereDuringMomentumDropsTheOldGlide) {
    constexpr Point elsewhere{300.0, 200.0};
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "elsewhere" : "same place");
        World world;
        // A slow spring, so a part of the glide is still to go 0.29 s in, 18 frames later.
        world.setProfile(ScrollPreset::balanced, 1.0);
        ReferenceAxis reference{ScrollEngine::responseTimeFor(ScrollPreset::balanced, 1.0)};
        world.input(wheel(1));
        world.advanceTo(0.29);
        reference.add(48).frames(18);
        ASSERT_NE(world.posted().back().momentumPhase, MomentumPhase::none);
        ASSERT_LT(world.postedPixelsY(), 47);
        const auto posts = world.posted().size();

        world.input(wheel(1, 0, 0, moved ? elsewhere : pointer));
        ASSERT_EQ(world.posted().size(), posts + 1);
        EXPECT_EQ(world.posted().back().momentumPhase, MomentumPhase::end);
        // Elsewhere the old remainder, its speed and its fraction are dropped and the notch
        // glides from rest; in the same place it adds to the glide under way.
        if (moved) reference.axis = {};
        reference.add(48);
        world.advanceTo(2.0);
        EXPECT_EQ(world.pixelsPerFrame(true), reference.settle());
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
    // Each rate steps the spring by its own refresh interval; the spring's path does not depend
    // on the step (the axis model's own tests show that).
    const double responseTime = ScrollEngine::responseTimeFor(ScrollPreset::balanced, 0.5);
    for (World* world : {&at60, &at120}) {
        SCOPED_TRACE(world->framesPerSecond);
        world->advanceTo(2.0);
        ReferenceAxis reference{responseTime};
        reference.framesPerSecond = world->framesPerSecond;
        EXPECT_EQ(world->pixelsPerFrame(true), reference.add(48).settle());
        EXPECT_EQ(world->postedPixelsY(), 48);
        EXPECT_TRUE(world->idle());
    }
    for (int k = 1; k <= 60; ++k) {
        SCOPED_TRACE(k);
        const double instant = k / 60.0;
        EXPECT_LE(std::abs(at60.pixelsShownBy(instant) - at120.pixelsShownBy(instant)), 1);
    }
}

// Over any series of notches, cancels and trackpad interruptions, on each axis: a glide that
// comes to rest has posted exactly the distance queued since the axis last dropped its motion
// (a reversal, a trackpad gesture, a click) or last came to rest; before a drop it has posted no
// more than that, and never against its direction.
TEST(ScrollEnginePropertyTest, PostedPixelsAccountForEveryQueuedDistance) {
    World world;
    world.setProfile(ScrollPreset::balanced, 0.5);
    constexpr std::int64_t gain = 48;
    constexpr std::int64_t limitLines = 12;
    std::mt19937 random(20240611);

    // One axis's account since its last drop or rest.
    struct Ledger {
        bool vertical;
        std::int64_t queuedLines = 0;
        std::int64_t postedBefore = 0;
        int notches = 0;
    };
    Ledger ledgerY{true};
    Ledger ledgerX{false};
    const auto posted = [&](const Ledger& ledger) {
        return ledger.vertical ? world.postedPixelsY() : world.postedPixelsX();
    };
    const auto close = [&](Ledger& ledger, bool settled) {
        SCOPED_TRACE(ledger.vertical ? "vertical" : "horizontal");
        const std::int64_t queued = ledger.queuedLines * gain;
        const std::int64_t sent = posted(ledger) - ledger.postedBefore;
        if (settled) {
            EXPECT_EQ(sent, queued);
        } else {
            EXPECT_LE(std::abs(sent), std::abs(queued));
            EXPECT_GE(sent * queued, 0) << "posted against the direction queued";
        }
        ledger.queuedLines = 0;
        ledger.postedBefore = posted(ledger);
    };
    // The lines to send on an axis. A reversal drops the motion under way. Notches in one
    // direction stay within the queue limit, so the limit never cuts what the account expects:
    // the spring never overshoots, so what is still to go is at most what was queued.
    const auto plan = [&](Ledger& ledger, std::int64_t lines) -> std::int64_t {
        if (lines == 0) return 0;
        if (ledger.queuedLines * lines < 0) {
            close(ledger, false);
        } else if (std::abs(ledger.queuedLines + lines) > limitLines) {
            return 0;
        }
        ledger.queuedLines += lines;
        ++ledger.notches;
        return lines;
    };

    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<std::int64_t> lines(-3, 3);
    std::uniform_real_distribution<double> gap(0.002, 0.3);
    for (int step = 0; step < 600; ++step) {
        const int a = action(random);
        if (a < 75) {
            const std::int64_t y = plan(ledgerY, lines(random));
            const std::int64_t x = a < 20 ? plan(ledgerX, lines(random)) : 0;
            if (y != 0 || x != 0) {
                EXPECT_FALSE(world.input(wheel(y, x)).output);
            }
        } else if (a < 85) {
            close(ledgerY, false);
            close(ledgerX, false);
            world.input(trackpad(ScrollPhase::began, MomentumPhase::none));
        } else if (a < 90) {
            close(ledgerY, false);
            close(ledgerX, false);
            world.engine->cancelScrolling();  // a click
        }
        world.platform.runLoop.advanceBy(gap(random));
        if (world.idle()) {
            close(ledgerY, true);
            close(ledgerX, true);
        }
    }
    world.platform.runLoop.advanceBy(5.0);
    ASSERT_TRUE(world.idle());
    close(ledgerY, true);
    close(ledgerX, true);

    EXPECT_GT(ledgerY.notches, 300);
    EXPECT_GT(ledgerX.notches, 50);
}

}  // namespace
}  // namespace corvel
