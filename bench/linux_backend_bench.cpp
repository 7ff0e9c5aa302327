// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux back end's frame path against the cheapest possible one. Ten seconds of an
// 8000 Hz mouse (movement every frame, a wheel notch every 100 ms) go through the back end's
// read → route → write loop (libevdev reads the frame, the router with its scroll engine and
// gestures decides, the uinput clone gets what passes, glide frames leave as high-resolution
// wheel units), and through a bare loop that copies the same bytes from the same pipe to the
// same output. Pipes stand in for the device nodes: the ioctls libevdev and uinput make on
// them are answered here.
//
// Printed: Corvel's CPU time per bare-loop CPU time (cpu_ratio), the heap allocations per
// frame of the read → route → write path after the first notch (allocs/frame; the first notch
// makes the glide's display link), and the time from reading a frame to
// writing it at the 99th percentile (p99_us).
//
// BM_TwoMiceInterleavedAgainstBareCopy does the same with two mice at 8000 Hz each, their
// frames taking turns, each mouse with a profile of its own (another direction, another feel),
// its notches halfway between the other's: every event is routed with its own mouse's profile,
// and each notch ends the other mouse's glide. The bare loop copies both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "PipeDevices.h"
#include "app/sim/SimulatedApp.h"
#include "backends/linux/LinuxEventServices.h"
#include "core/eventtap/EventTapManager.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {
namespace {

constexpr int frameRate = 8000;
constexpr int seconds = 10;
constexpr int frames = frameRate * seconds;
constexpr int framesPerNotch = frameRate / 10;

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One frame as the kernel hands it over: movement, and a notch every 100 ms (`notchOffset`
// frames into each 100 ms).
std::size_t makeFrame(int index, input_event* out, int notchOffset = 0) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::size_t n = 0;
    auto push = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        input_event& ev = out[n++];
        ev = {};
        ev.input_event_sec = ts.tv_sec;
        ev.input_event_usec = ts.tv_nsec / 1000;
        ev.type = type;
        ev.code = code;
        ev.value = value;
    };
    push(EV_REL, REL_X, (index / 4000) % 2 ? -1 : 1);
    push(EV_REL, REL_Y, 1);
    if (index % framesPerNotch == notchOffset) {
        push(EV_REL, REL_WHEEL, -1);
        push(EV_REL, REL_WHEEL_HI_RES, -120);
    }
    push(EV_SYN, SYN_REPORT, 0);
    return n;
}

struct Pipes {
    pipes::PipeMouse mouse;
    pipes::PipeUinput uinput;         // the back end's virtual devices
    int outRead = -1, outWrite = -1;  // the bare loop's output

    Pipes() {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) outRead = fds[0], outWrite = fds[1];
    }
    ~Pipes() {
        for (int fd : {outRead, outWrite}) {
            if (fd >= 0) close(fd);
        }
    }
    static void drain(int fd) {
        static char sink[1 << 16];
        while (read(fd, sink, sizeof sink) > 0) {
        }
    }
};

void BM_LinuxBackendAgainstBareCopy(benchmark::State& state) {
    const Log::Sink previous = Log::setSink([](std::string_view) {});
    std::vector<double> latencies(frames);
    double corvelCpu = 0, bareCpu = 0;
    std::uint64_t allocations = 0;
    std::int64_t framesRun = 0;

    for (auto _ : state) {
        Pipes pipes;
        SimulatedApp app;
        SimPlatform& platform = app.platform;
        struct NoWatcher : DescriptorWatcher {
            std::unique_ptr<DescriptorWatch> watchReadable(int, Callback) override {
                return std::make_unique<DescriptorWatch>();
            }
        } watcher;
        LinuxEventServices events(
            platform.runLoop, platform.screens, watcher, nullptr,
            {.uinputPath = pipes.uinput.path, .superviseStalls = false, .now = {}});
        auto appState = app.makeState();
        appState->isEnabled = true;
        auto manager = EventTapManager::create(
            app.routingOf(appState),
            {{events, platform.clock, platform.runLoop, platform.accessibility, platform.workspace,
              platform.feedback, platform.desktopActions},
             platform.screens});
        manager->start();
        MouseNode node;
        node.syspath = "/bench";
        node.devnode = "/bench/mouse";
        node.name = "Bench Mouse";
        const int mouseRead = pipes.mouse.readEnd;
        if (!events.adoptMouse(pipes.mouse.takeReadEnd(), node)) {
            state.SkipWithError("the pipe was not taken as a mouse");
            break;
        }

        input_event frame[8];
        // Corvel: read → route → write, with the glide's frames on the virtual clock.
        double cpuStart = cpuSeconds();
        for (int i = 0; i < frames; ++i) {
            const std::size_t n = makeFrame(i, frame);
            (void)pipes.mouse.send({frame, n});
            const std::uint64_t allocsBefore = bench::allocationCount();
            const double t0 = wallSeconds();
            events.drainAll();
            latencies[static_cast<std::size_t>(i)] = wallSeconds() - t0;
            // The first notch makes the glide's display link; from then on nothing allocates.
            if (i >= framesPerNotch) allocations += bench::allocationCount() - allocsBefore;
            platform.runLoop.advanceTo(static_cast<double>(i + 1) / frameRate);
            pipes.uinput.drain();
        }
        corvelCpu += cpuSeconds() - cpuStart;

        // The bare loop: the same bytes copied from the same pipe.
        cpuStart = cpuSeconds();
        char buffer[sizeof frame];
        for (int i = 0; i < frames; ++i) {
            const std::size_t n = makeFrame(i, frame);
            (void)pipes.mouse.send({frame, n});
            const ssize_t got = read(mouseRead, buffer, sizeof buffer);
            if (got > 0) (void)!write(pipes.outWrite, buffer, static_cast<std::size_t>(got));
            Pipes::drain(pipes.outRead);
        }
        bareCpu += cpuSeconds() - cpuStart;
        framesRun += frames - framesPerNotch;
        manager->stop();
    }
    Log::setSink(previous);

    std::sort(latencies.begin(), latencies.end());
    const double p99 = latencies[static_cast<std::size_t>(frames * 0.99)];
    state.counters["cpu_ratio"] = benchmark::Counter(corvelCpu / bareCpu);
    state.counters["corvel_cpu_s"] = benchmark::Counter(corvelCpu);
    state.counters["bare_cpu_s"] = benchmark::Counter(bareCpu);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(framesRun));
    state.counters["p99_us"] = benchmark::Counter(p99 * 1e6);
}
BENCHMARK(BM_LinuxBackendAgainstBareCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TwoMiceInterleavedAgainstBareCopy(benchmark::State& state) {
    const Log::Sink previous = Log::setSink([](std::string_view) {});
    constexpr int mouseCount = 2;
    std::vector<double> latencies(static_cast<std::size_t>(frames * mouseCount));
    double corvelCpu = 0, bareCpu = 0;
    std::uint64_t allocations = 0;
    std::int64_t framesRun = 0;

    for (auto _ : state) {
        Pipes first;
        pipes::PipeMouse secondMouse;
        pipes::PipeMouse* mice[mouseCount] = {&first.mouse, &secondMouse};
        SimulatedApp app;
        SimPlatform& platform = app.platform;
        struct NoWatcher : DescriptorWatcher {
            std::unique_ptr<DescriptorWatch> watchReadable(int, Callback) override {
                return std::make_unique<DescriptorWatch>();
            }
        } watcher;
        LinuxEventServices events(
            platform.runLoop, platform.screens, watcher, nullptr,
            {.uinputPath = first.uinput.path, .superviseStalls = false, .now = {}});
        auto appState = app.makeState();
        appState->isEnabled = true;
        appState->applyToAllNonAppleMice = false;
        DeviceProfile turned;
        turned.invertScrollDirection = !turned.invertScrollDirection;
        appState->updateProfile(turned, "1133-49291-1");
        DeviceProfile strong;
        strong.scrollPreset = ScrollPreset::extreme;
        strong.scrollPresetStrength = 1.6;
        appState->updateProfile(strong, "4660-22136-2");
        auto manager = EventTapManager::create(
            app.routingOf(appState),
            {{events, platform.clock, platform.runLoop, platform.accessibility, platform.workspace,
              platform.feedback, platform.desktopActions},
             platform.screens});
        manager->start();
        const std::int64_t ids[mouseCount][2] = {{1133, 49291}, {4660, 22136}};
        int readEnds[mouseCount];
        bool adopted = true;
        for (int m = 0; m < mouseCount; ++m) {
            MouseNode node;
            node.syspath = "/bench/" + std::to_string(m);
            node.devnode = "/bench/mouse" + std::to_string(m);
            node.name = "Bench Mouse " + std::to_string(m);
            node.vendorID = ids[m][0];
            node.productID = ids[m][1];
            node.location = m + 1;
            readEnds[m] = mice[m]->readEnd;
            adopted = adopted && events.adoptMouse(mice[m]->takeReadEnd(), node);
        }
        if (!adopted) {
            state.SkipWithError("a pipe was not taken as a mouse");
            break;
        }

        input_event frame[8];
        // Corvel: each tick one frame of each mouse, read → route → write in turn.
        double cpuStart = cpuSeconds();
        for (int i = 0; i < frames; ++i) {
            for (int m = 0; m < mouseCount; ++m) {
                const std::size_t n = makeFrame(i, frame, m * framesPerNotch / mouseCount);
                (void)mice[m]->send({frame, n});
                const std::uint64_t allocsBefore = bench::allocationCount();
                const double t0 = wallSeconds();
                events.drainAll();
                latencies[static_cast<std::size_t>(i * mouseCount + m)] = wallSeconds() - t0;
                if (i >= framesPerNotch) allocations += bench::allocationCount() - allocsBefore;
            }
            platform.runLoop.advanceTo(static_cast<double>(i + 1) / frameRate);
            first.uinput.drain();
        }
        corvelCpu += cpuSeconds() - cpuStart;

        // The bare loop: the same bytes copied from the same pipes.
        cpuStart = cpuSeconds();
        char buffer[sizeof frame];
        for (int i = 0; i < frames; ++i) {
            for (int m = 0; m < mouseCount; ++m) {
                const std::size_t n = makeFrame(i, frame, m * framesPerNotch / mouseCount);
                (void)mice[m]->send({frame, n});
                const ssize_t got = read(readEnds[m], buffer, sizeof buffer);
                if (got > 0) (void)!write(first.outWrite, buffer, static_cast<std::size_t>(got));
                Pipes::drain(first.outRead);
            }
        }
        bareCpu += cpuSeconds() - cpuStart;
        framesRun += (frames - framesPerNotch) * mouseCount;
        manager->stop();
    }
    Log::setSink(previous);

    std::sort(latencies.begin(), latencies.end());
    const double p99 =
        latencies[static_cast<std::size_t>(static_cast<double>(latencies.size()) * 0.99)];
    state.counters["cpu_ratio"] = benchmark::Counter(corvelCpu / bareCpu);
    state.counters["corvel_cpu_s"] = benchmark::Counter(corvelCpu);
    state.counters["bare_cpu_s"] = benchmark::Counter(bareCpu);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(framesRun));
    state.counters["p99_us"] = benchmark::Counter(p99 * 1e6);
}
BENCHMARK(BM_TwoMiceInterleavedAgainstBareCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvel

BENCHMARK_MAIN();
