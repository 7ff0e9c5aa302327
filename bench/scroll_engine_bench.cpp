// The scroll engine's two hot paths: a wheel event taken over (swallowed, the frame clock started)
// and one frame of a glide that posts one event. Neither may touch the heap.
//
// Posting goes to a counting stub instead of SimEventServices: the simulation records every post
// in growing lists and queues it for delivery, which would measure the recorder, not the engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "AllocationCounter.h"
#include "CountingEventServices.h"
#include "app/sim/SimulatedApp.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "core/scroll/ScrollEngine.h"
#include "models/AppState.h"
#include "platform/sim/SimPlatform.h"

namespace corvel {
namespace {

constexpr Point pointer{700.0, 400.0};

using CountingEventServices = bench::CountingEventServices;

// A display link that does nothing, handed out again and again, so that starting the clock from
// rest (which makes a link) measures the engine rather than a simulated link's scheduling.
class IdleDisplayLink : public DisplayLink {
  public:
    void setPreferredFrameRateRange(FrameRateRange range) override { range_ = range; }
    FrameRateRange preferredFrameRateRange() const override { return range_; }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void invalidate() override {}
    bool isValid() const override { return true; }
    double targetTimestamp() const override { return 0.0; }

  private:
    FrameRateRange range_;
    bool paused_ = true;
};

class OneScreen : public Screens {
  public:
    std::span<const Screen> screens() const override { return {&screen_, 1}; }
    std::optional<Screen> mainScreen() const override { return screen_; }
    std::optional<std::uint32_t> displayContaining(Point) const override { return 1u; }
    bool displayLinksAvailable() const override { return true; }
    std::shared_ptr<DisplayLink> createDisplayLink(const Screen&,
                                                   std::shared_ptr<DisplayLinkTarget>) override {
        return link_;
    }

  private:
    Screen screen_{1u, Rect{{0, 0}, 1440, 900}, 120};
    std::shared_ptr<DisplayLink> link_ = std::make_shared<IdleDisplayLink>();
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
    OneScreen idleScreen;
    std::shared_ptr<ScrollEngine> engine;

    explicit World(bool idleLinks = false, ScrollPreset preset = ScrollPreset::balanced,
                   double smoothness = 0.5, double strength = 1.0) {
        DeviceProfile profile = state->getActiveProfile();
        profile.scrollPreset = preset;
        profile.smoothness = smoothness;
        profile.scrollPresetStrength = strength;
        profile.invertScrollDirection = false;
        state->updateProfile(profile, "");
        Screens& screens = idleLinks ? static_cast<Screens&>(idleScreen) : platform.screens;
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

// One frame at 120 Hz in the middle of a long glide: both axes advance, the session phases the
// pixels and one "changed" event is posted. A notch every 16 frames (0.133 s, inside the session's
// gap) keeps the gesture going, so every frame has motion; its share is in the figure.
void BM_FrameTickPostingOneEvent(benchmark::State& state) {
    World world(false, ScrollPreset::extreme, 1.0, 2.0);
    const Event event = notch(1);
    for (int i = 0; i < 12; ++i)
        world.engine->processScrollEvent(event);
    ScrollFrameClock& frameClock = world.engine->frameClock();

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
        frameClock.tick(t);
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
