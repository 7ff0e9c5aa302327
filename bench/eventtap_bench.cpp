// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the event tap's callback on the paths every mouse event takes: a pointer movement
// with no gesture button held, a movement during a hold before the gesture is decided, an
// extra button remapped to Back, a gesture button clicked without a gesture, and the movement
// that decides a gesture. None of them may touch the heap.
//
// The router is measured through the tap callback it registers. "OnSim" variants post into the
// simulated session, whose recording of every passage and post is the test harness's own cost;
// the plain variants hand posts to a counter, so the figures are the router's alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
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

using CallbackEventServices = bench::CountingEventServices;

// Keeps the diagnostic lines off the benchmark's output without storing them, so the sink
// itself allocates nothing and the figures show only what building a line costs.
class QuietLog {
  public:
    QuietLog() : previous_(Log::setSink([](std::string_view) {})) {}
    ~QuietLog() { Log::setSink(std::move(previous_)); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

  private:
    Log::Sink previous_;
};

// The router wired to the simulated platform, with its tap installed on `events`.
struct Router : SimulatedApp {
    QuietLog log;
    std::shared_ptr<AppState> state = makeState();
    std::shared_ptr<EventTapManager> manager;

    explicit Router(EventServices* events = nullptr)
        : manager(EventTapManager::create(
              routingOf(state), {{events ? *events : platform.events, platform.clock,
                                  platform.runLoop, platform.accessibility, platform.workspace,
                                  platform.feedback, platform.desktopActions},
                                 platform.screens})) {
        state->isEnabled = true;
        manager->start();
    }
};

void reportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_RouteMovementNoButtonHeld(benchmark::State& state) {
    CallbackEventServices events;
    Router router(&events);
    Event move = Event::mouse(EventType::mouseMoved, {100, 100}, 0);

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        move.location.x = move.location.x > 1000 ? 0 : move.location.x + 1;
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(move));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_RouteMovementNoButtonHeld);

// Hold-to-pan is on (the default), so each movement also reads the clock; virtual time stands
// still, so the hold delay never passes and the movement stays below the gesture threshold.
void BM_RouteMovementDuringGestureHold(benchmark::State& state) {
    CallbackEventServices events;
    Router router(&events);
    (void)events.callback->handleTappedEvent(
        Event::mouse(EventType::otherMouseDown, {100, 100}, 2));
    Event drag = Event::mouse(EventType::otherMouseDragged, {100, 100}, 2);

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        drag.location.x = drag.location.x > 110 ? 90 : drag.location.x + 1;
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(drag));
    }
    reportAllocations(state, before);
    if (!router.manager->gestureManager().activeGestureButton()) state.SkipWithError("no hold");
}
BENCHMARK(BM_RouteMovementDuringGestureHold);

// A press and release of `button` through the tap callback; each posts one replayed click.
void measureClick(benchmark::State& state, std::int64_t button) {
    CallbackEventServices events;
    Router router(&events);
    const Event press = Event::mouse(EventType::otherMouseDown, {100, 100}, button);
    const Event release = Event::mouse(EventType::otherMouseUp, {100, 100}, button);

    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(press));
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(release));
    }
    reportAllocations(state, before);
    if (events.posted != 2 * static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("expected one replayed click per iteration");
    }
}

// Button 4 is mapped to Back by default: the press is swallowed and the release posts a
// replayed click of button 3.
void BM_BackButtonClick(benchmark::State& state) {
    measureClick(state, 4);
}
BENCHMARK(BM_BackButtonClick);

// The same click through the simulated session: injected, routed, posted, and the replayed
// click delivered back through the tap. The session's records are cleared now and then so
// they reuse their storage instead of growing.
void BM_BackButtonClickOnSim(benchmark::State& state) {
    Router router;
    SimEventServices& events = router.platform.events;
    const Event press = Event::mouse(EventType::otherMouseDown, {100, 100}, 4);
    const Event release = Event::mouse(EventType::otherMouseUp, {100, 100}, 4);

    std::uint64_t n = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.inject(press));
        benchmark::DoNotOptimize(events.inject(release));
        router.platform.runLoop.runPending();
        if (++n % 4096 == 0) events.clearRecords();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_BackButtonClickOnSim);

// A gesture button (2, with its default action) pressed and released without moving: the press
// starts tracking and logs it, the release replays the swallowed click.
void BM_GestureButtonClickWithoutMovement(benchmark::State& state) {
    measureClick(state, 2);
}
BENCHMARK(BM_GestureButtonClickWithoutMovement);

// The movement that decides a gesture: 30 points down the screen prepares Mission Control and
// logs it. Only that movement is timed and counted in allocs/iter; allocs/hold also counts
// the press, the release and the prepared gesture running ("Executing gesture"), whose timer
// entry and posted keys are the rest of the hold.
void BM_DecidingGestureMovement(benchmark::State& state) {
    CallbackEventServices events;
    Router router(&events);
    const Event press = Event::mouse(EventType::otherMouseDown, {100, 100}, 2);
    const Event decide = Event::mouse(EventType::otherMouseDragged, {100, 130}, 2);
    const Event release = Event::mouse(EventType::otherMouseUp, {100, 130}, 2);

    std::uint64_t movementAllocations = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        (void)events.callback->handleTappedEvent(press);
        state.ResumeTiming();

        const std::uint64_t moveBefore = bench::allocationCount();
        benchmark::DoNotOptimize(events.callback->handleTappedEvent(decide));
        movementAllocations += bench::allocationCount() - moveBefore;

        state.PauseTiming();
        (void)events.callback->handleTappedEvent(release);
        router.platform.runLoop.advanceBy(GestureManager::preparedGestureDelay);
        router.platform.feedback.haptics.clear();  // keeps its storage
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(movementAllocations) / iterations);
    state.counters["allocs/hold"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / iterations);
    if (events.posted != 4 * static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("expected the four keys of Mission Control per iteration");
    }
}
BENCHMARK(BM_DecidingGestureMovement);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
