// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one frame of a glide: the clock measuring the step, both axes advancing and turning
// their travel into whole pixels, and the session phasing them. Must not touch the heap.
// And the cost of the interface's picture of a notch (GlidePreview): the engine gliding one
// notch from rest on its virtual clock, every frame of it. Under 1 ms a notch, and nothing
// allocated per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "AllocationCounter.h"
#include "backends/sim/SimPlatform.h"
#include "core/scroll/GlidePreview.h"
#include "core/scroll/ScrollAxisDynamics.h"
#include "core/scroll/ScrollFrameClock.h"
#include "core/scroll/ScrollSession.h"

namespace corvel {
namespace {

// The engine's frame work; a settled glide is re-queued at once so every iteration is a real
// frame of motion.
class BenchEngine : public ScrollFrameHandler {
  public:
    ScrollAxisDynamics vertical;
    ScrollAxisDynamics horizontal;
    ScrollSession session;
    std::int64_t postedPixels = 0;

    void notch(double nowSeconds) {
        post(session.receiveInput(nowSeconds, Point{700, 400}, 0).events);
        vertical.add(48.0, 576.0);
        horizontal.add(-20.0, 576.0);
    }

    ScrollFrameOutcome handleScrollFrame(double dt, double t) override {
        const std::int32_t y = vertical.pixels(vertical.advance(dt, 0.0397));
        const std::int32_t x = horizontal.pixels(horizontal.advance(dt, 0.0397));
        post(session.advance(y, x, t));
        if (vertical.isAtRest() && horizontal.isAtRest()) {
            post(session.finish(false));
            notch(t);
        }
        return ScrollFrameOutcome::moving;
    }

  private:
    void post(const ScrollSessionEvents& events) {
        for (const ScrollSessionEvent& e : events)
            postedPixels += e.pointY + e.pointX;
    }
};

void BM_ScrollFrameTick(benchmark::State& state) {
    SimPlatform sim;
    auto engine = std::make_shared<BenchEngine>();
    auto clock = ScrollFrameClock::create(sim.clock, sim.runLoop, sim.screens, engine);
    engine->notch(0.0);
    clock->startAnimation(Point{700, 400}, 0.0);

    double t = 0.0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        t += 1.0 / 120.0;
        clock->tick(t);
    }
    const std::uint64_t allocations = bench::allocationCount() - before;
    benchmark::DoNotOptimize(engine->postedPixels);
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollFrameTick);

// One notch of a feel at a rate: arguments are the preset (0 Precise, 1 Balanced, 2 Fluid),
// the smoothness in percent and the screen's frames per second.
void BM_GlidePreviewNotch(benchmark::State& state) {
    DeviceProfile profile = DeviceProfile::defaults();
    profile.scrollPreset = static_cast<ScrollPreset>(state.range(0));
    profile.smoothness = static_cast<double>(state.range(1)) / 100.0;
    const int rate = static_cast<int>(state.range(2));
    GlidePreview preview;
    preview.compute(profile, rate);  // the first notch sets the engine up

    std::uint64_t frames = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        preview.compute(profile, rate);
        frames += static_cast<std::uint64_t>(std::ceil(preview.settleSeconds() * rate));
        benchmark::DoNotOptimize(preview.pixels());
    }
    const auto allocations = static_cast<double>(bench::allocationCount() - before);
    state.counters["allocs_per_notch"] =
        benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GlidePreviewNotch)
    ->Args({0, 62, 60})
    ->Args({1, 62, 60})
    ->Args({2, 62, 60})
    ->Args({2, 100, 60})
    ->Args({2, 100, 144})
    ->Args({2, 100, 360})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
