// One wheel notch played out end to end by the pieces the scroll engine combines: the axis
// dynamics, the phase session and the frame clock on a simulated display link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/scroll/ScrollAxisDynamics.h"
#include "core/scroll/ScrollFrameClock.h"
#include "core/scroll/ScrollSession.h"
#include "platform/sim/SimPlatform.h"

namespace corvel {
namespace {

// Balanced preset: 48 pixels per wheel line at strength 1, response factor 0.8.
constexpr double balancedGain = 48.0;
constexpr double balancedResponseFactor = 0.8;

double responseTimeFor(double smoothness, double responseFactor) {
    return (std::pow(smoothness, 1.3) * 0.068 + 0.022) * responseFactor;
}

struct Frame {
    double timeSeconds;
    std::int32_t pixelsY;
    double remainingPixels;
};

struct Posted {
    std::size_t frame;  // 0 for events posted on input
    ScrollSessionEvent event;
};

// Stands in for the engine: steps the axes and the session on each frame and records what it
// would post.
class GlideHarness : public ScrollFrameHandler {
  public:
    ScrollAxisDynamics vertical;
    ScrollAxisDynamics horizontal;
    ScrollSession session;
    double responseTimeSeconds = 0.08;
    std::vector<Frame> frames;
    std::vector<Posted> posted;
    std::shared_ptr<ScrollFrameClock> clock;

    void wheelNotch(double nowSeconds, Point location, double lines, double smoothness) {
        const auto input = session.receiveInput(nowSeconds, location, 0);
        post(input.events);
        if (input.interruptsMotion) vertical = horizontal = {};
        responseTimeSeconds = responseTimeFor(smoothness, balancedResponseFactor);
        vertical.add(lines * balancedGain, 12.0 * balancedGain);
        clock->startAnimation(location, nowSeconds);
    }

    ScrollFrameOutcome handleScrollFrame(double deltaTimeSeconds,
                                         double frameTimeSeconds) override {
        const std::int32_t y =
            vertical.pixels(vertical.advance(deltaTimeSeconds, responseTimeSeconds));
        const std::int32_t x =
            horizontal.pixels(horizontal.advance(deltaTimeSeconds, responseTimeSeconds));
        frames.push_back({frameTimeSeconds, y, vertical.remainingDistance});
        post(session.advance(y, x, frameTimeSeconds));
        if (vertical.isAtRest() && horizontal.isAtRest()) {
            post(session.finish(false));
            return ScrollFrameOutcome::settled;
        }
        return ScrollFrameOutcome::moving;
    }

    std::int64_t emittedY() const {
        std::int64_t sum = 0;
        for (const Posted& p : posted)
            sum += p.event.pointY;
        return sum;
    }

    // Pixels emitted by frames shown at or before `timeSeconds`.
    std::int64_t emittedBy(double timeSeconds) const {
        std::int64_t sum = 0;
        for (const Frame& f : frames) {
            if (f.timeSeconds <= timeSeconds + 1e-9) sum += f.pixelsY;
        }
        return sum;
    }

  private:
    void post(const ScrollSessionEvents& events) {
        for (const ScrollSessionEvent& e : events)
            posted.push_back({frames.size(), e});
    }
};

struct Glide {
    SimPlatform sim;
    std::shared_ptr<GlideHarness> engine = std::make_shared<GlideHarness>();

    explicit Glide(int framesPerSecond) {
        sim.screens.setScreens({Screen{1u, Rect{{0, 0}, 1440, 900}, framesPerSecond}});
        engine->clock = ScrollFrameClock::create(sim.clock, sim.runLoop, sim.screens, engine);
    }
};

constexpr Point pointer{700.0, 400.0};

TEST(ScrollGlideTest, OneNotchAtSixtyHertzMatchesTheGoldenStream) {
    Glide glide(60);
    glide.engine->wheelNotch(0.0, pointer, 1.0, 0.5);
    EXPECT_NEAR(glide.engine->responseTimeSeconds, 0.0397, 0.0001);
    glide.sim.runLoop.advanceTo(2.0);

    const auto& frames = glide.engine->frames;
    std::vector<std::int32_t> pixels;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        pixels.push_back(frames[i].pixelsY);
        EXPECT_NEAR(frames[i].timeSeconds, static_cast<double>(i + 1) / 60.0, 1e-12);
    }
    const std::vector<std::int32_t> golden{3, 6, 8, 7, 5, 5, 3, 3, 2, 2, 1, 1, 0, 1, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(pixels, golden) << "settles on the 32nd frame";
    EXPECT_EQ(glide.engine->emittedY(), 48);

    // Frame numbers (1-based) with the phases posted in them.
    struct Expected {
        std::size_t frame;
        std::int32_t pointY;
        std::optional<ScrollPhase> scrollPhase;
        MomentumPhase momentumPhase;
    };
    using enum MomentumPhase;
    const std::vector<Expected> stream{
        {1, 3, ScrollPhase::began, none},   {2, 6, ScrollPhase::changed, none},
        {3, 8, ScrollPhase::changed, none}, {4, 7, ScrollPhase::changed, none},
        {5, 5, ScrollPhase::changed, none}, {6, 5, ScrollPhase::changed, none},
        {7, 3, ScrollPhase::changed, none}, {8, 3, ScrollPhase::changed, none},
        {9, 0, ScrollPhase::ended, none},   {9, 2, std::nullopt, begin},
        {10, 2, std::nullopt, continuing},  {11, 1, std::nullopt, continuing},
        {12, 1, std::nullopt, continuing},  {14, 1, std::nullopt, continuing},
        {32, 1, std::nullopt, continuing},  {32, 0, std::nullopt, end},
    };
    const auto& posted = glide.engine->posted;
    ASSERT_EQ(posted.size(), stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(posted[i].frame, stream[i].frame);
        EXPECT_EQ(posted[i].event.pointY, stream[i].pointY);
        EXPECT_EQ(posted[i].event.pointX, 0);
        EXPECT_EQ(posted[i].event.scrollPhase, stream[i].scrollPhase);
        EXPECT_EQ(posted[i].event.momentumPhase, stream[i].momentumPhase);
        EXPECT_EQ(posted[i].event.location, pointer);
    }
    // Frame 9 is the first shown 0.14 s or more after the input.
    EXPECT_LT(frames[7].timeSeconds, 0.14);
    EXPECT_GE(frames[8].timeSeconds, 0.14);

    // Settled: the clock is paused on the link it keeps, and nothing is left to run.
    auto& links = glide.sim.screens.links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FALSE(glide.engine->clock->isAnimating());
    EXPECT_TRUE(links[0]->isValid());
    EXPECT_TRUE(links[0]->isPaused());
    EXPECT_EQ(glide.engine->clock->displayLink(), links[0]);
    EXPECT_EQ(glide.sim.runLoop.pendingCount(), 0u);
    EXPECT_EQ(links[0]->fireCount(), 32);
}

TEST(ScrollGlideTest, OneTwentyHertzFollowsTheSixtyHertzPathWithinAPixel) {
    Glide at60(60);
    Glide at120(120);
    at60.engine->wheelNotch(0.0, pointer, 1.0, 0.5);
    at120.engine->wheelNotch(0.0, pointer, 1.0, 0.5);
    at60.sim.runLoop.advanceTo(2.0);
    at120.sim.runLoop.advanceTo(2.0);

    ASSERT_EQ(at120.engine->frames.size(), 63u);
    // The spring is the same curve at both rates: where both have a frame, the distance still
    // to go agrees to rounding, and the whole pixels emitted so far differ by at most one.
    for (std::size_t k = 1; k <= 40; ++k) {
        SCOPED_TRACE(k);
        const double instant = static_cast<double>(k) / 60.0;
        EXPECT_LE(std::abs(at60.engine->emittedBy(instant) - at120.engine->emittedBy(instant)), 1);
        if (k < at60.engine->frames.size() && 2 * k < at120.engine->frames.size()) {
            EXPECT_NEAR(at60.engine->frames[k - 1].remainingPixels,
                        at120.engine->frames[2 * k - 1].remainingPixels, 1e-9);
        }
    }
    EXPECT_EQ(at120.engine->emittedY(), 48);
    EXPECT_EQ(at120.sim.runLoop.pendingCount(), 0u);
}

TEST(ScrollGlideTest, NextNotchOnTheSameScreenReusesThePausedLink) {
    Glide glide(60);
    glide.engine->wheelNotch(0.0, pointer, 1.0, 0.5);
    glide.sim.runLoop.advanceTo(1.0);
    glide.engine->wheelNotch(1.0, pointer, -1.0, 0.5);
    glide.sim.runLoop.advanceTo(2.0);

    EXPECT_EQ(glide.sim.screens.links().size(), 1u);
    EXPECT_EQ(glide.engine->emittedY(), 0) << "48 down, then 48 up";
    EXPECT_EQ(glide.sim.runLoop.pendingCount(), 0u);
}

}  // namespace
}  // namespace corvel
