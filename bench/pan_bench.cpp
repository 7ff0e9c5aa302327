// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of pan scrolling on its two hot paths: one pointer movement in pan mode, routed through
// the tap callback, that gathers the movement, makes a sample and posts it; and one firing of the
// inertia timer, which takes a step and posts it. Neither may touch the heap.
//
// Posts go to a counting stub rather than the simulated session, whose recording of every
// event is the test harness's own cost; for the same reason the benchmark fires the timer itself
// instead of turning the simulated run loop. Virtual time stands still while the loops run, so
// every movement is a long one (2 points, which forces a sample) and every tick counts the
// shortest elapsed time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "AllocationCounter.h"
#include "CountingEventServices.h"
#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {
namespace {

using CountingEventServices = bench::CountingEventServices;

constexpr Point holdPoint{100, 100};

// The simulated run loop, except that timers are kept for the benchmark to fire.
class ManualTimerRunLoop : public RunLoop {
  public:
    explicit ManualTimerRunLoop(SimRunLoop& loop) : loop_(loop) {}

    void post(Task task) override { loop_.post(std::move(task)); }
    void postAfter(double seconds, Task task) override {
        loop_.postAfter(seconds, std::move(task));
    }
    std::shared_ptr<Timer> scheduleTimer(double, bool, Mode, Task task) override {
        timer_ = std::make_shared<ManualTimer>(std::move(task));
        return timer_;
    }

    // One firing of the newest timer, unless it was invalidated.
    void fireTimer() {
        if (timer_ && timer_->isValid()) timer_->task();
    }

  private:
    struct ManualTimer : Timer {
        explicit ManualTimer(Task task) : task(std::move(task)) {}
        void invalidate() override { valid = false; }
        bool isValid() const override { return valid; }
        Task task;
        bool valid = true;
    };

    SimRunLoop& loop_;
    std::shared_ptr<ManualTimer> timer_;
};

// The router on the simulated platform, its tap installed on the counting stub.
struct Router : SimulatedApp {
    CountingEventServices events;
    ManualTimerRunLoop runLoop{platform.runLoop};
    ScopedLogCapture log;  // keeps the gesture lines off the benchmark's output
    std::shared_ptr<AppState> state = makeState();
    std::shared_ptr<EventTapManager> manager = EventTapManager::create(
        routingOf(state), {{events, platform.clock, runLoop, platform.accessibility,
                            platform.workspace, platform.feedback, platform.desktopActions},
                           platform.screens});

    Router() {
        state->isEnabled = true;
        manager->start();
    }

    void route(const Event& event) {
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(event));
    }
    // Holds gesture button 2 past the hold delay and enters pan mode.
    void enterPanMode() {
        route(Event::mouse(EventType::otherMouseDown, holdPoint, 2));
        platform.runLoop.advanceBy(0.2);
        route(Event::mouse(EventType::otherMouseDragged, holdPoint, 2));
    }
    // A 40-point flick and its release: the coast starts at 4742.4 points per second, and its
    // first tick, which only starts the tick clock, is spent.
    void startCoast() {
        enterPanMode();
        route(Event::mouse(EventType::otherMouseDragged, {holdPoint.x, holdPoint.y + 40}, 2));
        route(Event::mouse(EventType::otherMouseUp, {holdPoint.x, holdPoint.y + 40}, 2));
        platform.runLoop.runPending();
        runLoop.fireTimer();
    }
};

// Steps a coast from 4742.4 points per second takes, one per tick of 1/240 s, while it stays
// above 1400: it decays by exp(-6.966 / 240) per tick above 2600 points per second and faster
// below (the slow rate is 10.164), and is at 1447.6 before the 40th step and 1397.9 after it.
constexpr int fastCoastTicks = 40;

void reportAllocations(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations) /
                                                       static_cast<double>(state.iterations()));
}

// Each movement alternates 2 points down and up: long enough to force a sample at once, and the
// scroll steps (about 4.5 points) always post.
void BM_PanMovement(benchmark::State& state) {
    Router router;
    router.enterPanMode();
    Event drag = Event::mouse(EventType::otherMouseDragged, holdPoint, 2);
    const std::uint64_t postedBefore = router.events.posted;

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        drag.location.y = drag.location.y > holdPoint.y ? holdPoint.y : holdPoint.y + 2;
        router.route(drag);
    }
    reportAllocations(state, bench::allocationCount() - before);
    if (router.events.posted - postedBefore != static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("expected one posted scroll per movement");
    }
}
BENCHMARK(BM_PanMovement);

// One firing of the inertia timer. Above 1300 points per second every tick takes a step and
// posts it; the coast is started afresh (outside the timing, and outside the allocation count)
// before it slows to that speed.
void BM_PanInertiaTick(benchmark::State& state) {
    Router router;
    router.startCoast();
    std::uint64_t restartAllocations = 0;
    std::uint64_t restartPosts = 0;
    const std::uint64_t postedBefore = router.events.posted;
    int ticks = 0;

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        if (++ticks > fastCoastTicks) {
            ticks = 1;
            state.PauseTiming();
            const std::uint64_t allocations = bench::allocationCount();
            const std::uint64_t posts = router.events.posted;
            router.startCoast();
            restartAllocations += bench::allocationCount() - allocations;
            restartPosts += router.events.posted - posts;
            state.ResumeTiming();
        }
        router.runLoop.fireTimer();
    }
    reportAllocations(state, bench::allocationCount() - before - restartAllocations);
    const std::uint64_t posted = router.events.posted - postedBefore - restartPosts;
    if (posted != static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("expected one posted step per tick");
    }
}
BENCHMARK(BM_PanInertiaTick);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
