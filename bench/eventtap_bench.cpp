// Cost of the event tap's callback on the paths every mouse event takes: a pointer movement
// with no gesture button held, a movement during a hold before the gesture is decided, and an
// extra button remapped to Back. None of them may touch the heap.
//
// The router is measured through the tap callback it registers. "OnSim" variants post into the
// simulated session, whose recording of every passage and post is the test harness's own cost;
// the plain variants hand posts to a counter, so the figures are the router's alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "AllocationCounter.h"
#include "CountingEventServices.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"
#include "platform/sim/SimPlatform.h"

namespace corvel {
namespace {

using CallbackEventServices = bench::CountingEventServices;

// The router wired to the simulated platform, with its tap installed on `events`.
struct Router {
    SimPlatform sim;
    ScopedLogCapture log;  // keeps the tracking lines off the benchmark's output
    AppLanguage language{sim.userDefaults};
    L10n l10n{language, sim.languages, std::make_shared<TranslationTables>()};
    std::shared_ptr<AppState> state = std::make_shared<AppState>(
        std::make_unique<PersistenceManager>(sim.fileSystem), sim.loginItems, l10n);
    std::shared_ptr<EventTapManager> manager;

    explicit Router(EventServices* events = nullptr)
        : manager(EventTapManager::create(
              state, {events ? *events : sim.events, sim.clock, sim.runLoop, sim.accessibility,
                      sim.workspace, sim.feedback, sim.screens})) {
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

// Button 4 is mapped to Back by default: the press is swallowed and the release posts a
// replayed click of button 3.
void BM_BackButtonClick(benchmark::State& state) {
    CallbackEventServices events;
    Router router(&events);
    const Event press = Event::mouse(EventType::otherMouseDown, {100, 100}, 4);
    const Event release = Event::mouse(EventType::otherMouseUp, {100, 100}, 4);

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
BENCHMARK(BM_BackButtonClick);

// The same click through the simulated session: injected, routed, posted, and the replayed
// click delivered back through the tap. The session's records are cleared now and then so
// they reuse their storage instead of growing.
void BM_BackButtonClickOnSim(benchmark::State& state) {
    Router router;
    SimEventServices& events = router.sim.events;
    const Event press = Event::mouse(EventType::otherMouseDown, {100, 100}, 4);
    const Event release = Event::mouse(EventType::otherMouseUp, {100, 100}, 4);

    std::uint64_t n = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.inject(press));
        benchmark::DoNotOptimize(events.inject(release));
        router.sim.runLoop.runPending();
        if (++n % 4096 == 0) events.clearRecords();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_BackButtonClickOnSim);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
