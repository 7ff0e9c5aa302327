// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll engine's two hot paths: a wheel event taken over (swallowed, the frame clock started)
// and one frame of a glide that posts one event. Neither may touch the heap.
//
// Posting goes to a counting stub instead of SimEventServices: the simulation records every post
// in growing lists and queues it for delivery, which would measure the recorder, not the engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "AllocationCounter.h"
#include "CountingEventServices.h"
#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "core/scroll/ScrollEngine.h"
#include "models/AppState.h"

namespace corvel {
namespace {

constexpr Point pointer{700.0, 400.0};

using CountingEventServices = bench::CountingEventServices;

// A display link the benchmark fires by hand. It schedules nothing, so starting the clock from
// rest (which makes a link) measures the engine rather than a simulated link's scheduling, and a
// frame costs only what the link's callback costs.
class ManualDisplayLink : public DisplayLink {
  public:
    void setPreferredFrameRateRange(FrameRateRange range) override { range_ = range; }
    FrameRateRange preferredFrameRateRange() const override { return range_; }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void invalidate() override {}
    bool isValid() const override { return true; }
    double targetTimestamp() const override { return targetTimestamp_; }

    void setTarget(std::shared_ptr<DisplayLinkTarget> target) { target_ = std::move(target); }
    // One refresh, to be shown at `targetTimestamp`, as the system's link delivers it.
    void fire(double targetTimestamp) {
        targetTimestamp_ = targetTimestamp;
        if (!paused_ && target_) target_->advance(*this);
    }

  private:
    FrameRateRange range_;
    bool paused_ = true;
    double targetTimestamp_ = 0.0;
    std::shared_ptr<DisplayLinkTarget> target_;
};

class OneScreen : public Screens {
  public:
    std::span<const Screen> screens() const override { return {&screen_, 1}; }
    std::optional<Screen> mainScreen() const override { return screen_; }
    std::optional<std::uint32_t> displayContaining(Point) const override { return 1u; }
    bool displayLinksAvailable() const override { return true; }
    std::shared_ptr<DisplayLink> createDisplayLink(
        const Screen&, std::shared_ptr<DisplayLinkTarget> target) override {
        link->setTarget(std::move(target));
        return link;
    }

    const std::shared_ptr<ManualDisplayLink> link = std::make_shared<ManualDisplayLink>();

  private:
    Screen screen_{1u, Rect{{0, 0}, 1440, 900}, 120};
};

Event notch(std::int64_t lines) {
    Event event;
    event.type = EventType::scrollWheel;
    event.location = pointer;
    event.verticalScroll = {lines, Fixed16_16::fromWhole(lines), lines * 10};
    return event;
}

struct World : SimulatedApp {
    std::shared_ptr<AppState> state = makeState();
    CountingEventServices events{pointer};
    OneScreen manualScreen;
    std::shared_ptr<ScrollEngine> engine;

    explicit World(bool manualLinks = false, ScrollPreset preset = ScrollPreset::balanced,
                   double smoothness = 0.5, double strength = 1.0) {
        DeviceProfile profile = state->getActiveProfile();
        profile.scrollPreset = preset;
        profile.smoothness = smoothness;
        profile.scrollPresetStrength = strength;
        profile.invertScrollDirection = false;
        state->updateProfile(profile, "");
        Screens& screens = manualLinks ? static_cast<Screens&>(manualScreen) : platform.screens;
        engine = ScrollEngine::create(routingOf(state), {platform.clock, platform.runLoop, screens,
                                                         events, platform.workspace});
    }
};

void reportAllocations(benchmark::State& state, std::uint64_t before) {
    const auto allocations = static_cast<double>(bench::allocationCount() - before);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

// A notch while a glide runs on the simulated display link: swallowed, queued, clock kept going.
void BM_WheelEventDuringGlide(benchmark::State& state) {
    World world;
    const Event event = notch(1);
    world.engine->processScrollEvent(event);  // makes the link

    std::uint64_t swallowed = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        if (!world.engine->processScrollEvent(event)) ++swallowed;
    }
    reportAllocations(state, before);
    state.counters["swallowed_per_iter"] =
        benchmark::Counter(static_cast<double>(swallowed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WheelEventDuringGlide);

// The most a wheel event costs: from rest, with the clock making and starting a link. Each
// iteration first cancels the previous glide (which owes no closing event: no frame ran).
void BM_CancelThenWheelEventFromRest(benchmark::State& state) {
    World world(true);
    const Event event = notch(1);

    std::uint64_t swallowed = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        world.engine->cancelScrolling();
        if (!world.engine->processScrollEvent(event)) ++swallowed;
    }
    reportAllocations(state, before);
    state.counters["swallowed_per_iter"] =
        benchmark::Counter(static_cast<double>(swallowed), benchmark::Counter::kAvgIterations);
    state.counters["posts_per_iter"] = benchmark::Counter(static_cast<double>(world.events.posted),
                                                          benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CancelThenWheelEventFromRest);

// One frame at 120 Hz in the middle of a long glide, delivered by the display link: both axes
// advance, the session phases the pixels and one "changed" event is posted. A notch every 16
// frames (0.133 s, inside the session's gap) keeps the gesture going, so every frame has motion;
// its share is in the figure.
void BM_FrameTickPostingOneEvent(benchmark::State& state) {
    World world(true, ScrollPreset::extreme, 1.0, 2.0);
    const Event event = notch(1);
    for (int i = 0; i < 12; ++i)
        world.engine->processScrollEvent(event);
    ManualDisplayLink& link = *world.manualScreen.link;

    constexpr double frameSeconds = 1.0 / 120.0;
    constexpr int framesPerNotch = 16;
    double t = 0.0;
    int frame = 0;
    std::uint64_t notches = 0;
    const std::uint64_t postsBefore = world.events.posted;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        t += frameSeconds;
        if (++frame == framesPerNotch) {
            frame = 0;
            world.platform.clock.setNow(t);
            world.engine->processScrollEvent(event);
            ++notches;
        }
        link.fire(t);
    }
    reportAllocations(state, before);
    state.counters["posts_per_iter"] = benchmark::Counter(
        static_cast<double>(world.events.posted - postsBefore), benchmark::Counter::kAvgIterations);
    state.counters["notches_per_iter"] =
        benchmark::Counter(static_cast<double>(notches), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(world.events.pixels);
}
BENCHMARK(BM_FrameTickPostingOneEvent);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
