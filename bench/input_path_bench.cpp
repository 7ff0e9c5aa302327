// The input path against everything else the program does. An 8000 Hz mouse (movement every
// frame, a wheel notch every 100 ms) goes through the Linux services and the whole router
// while the main loop builds the settings window, shows every page in turn and saves the
// settings 100 times: once with the input path on a loop and thread of its own (Corvel's
// design), once on the main loop, as before. A pipe of one page stands in for the mouse's
// evdev node (170 events, about what the kernel keeps for a reader: 7 ms at 8000 Hz, and what
// does not fit is lost), a FIFO for uinput.
//
// A third run replaces the input path with a bare thread copying the frames, under the same load:
// the floor this machine sets (waking a thread on a virtual CPU is not free). The first run in a
// process builds the window cold and the later ones do not, so compare runs made one per
// process (--benchmark_filter=InputOnItsOwnThread, =BareCopy, =MainLoop).
//
// Printed per design: from a frame sent to its being written to the virtual copy, at the 99th
// percentile and at worst (p99_us, max_us); the frames sent and lost (refused by the full pipe
// or never written); the heap allocations per frame on the input loop after the first notch
// (allocs/frame; on the main loop the window's own work cannot be told apart, so it is not
// counted there); how long the main loop's work took (main_ms); and whether the input thread
// got the real-time priority it asks for (realtime: 1 when it did, as root or with an
// RLIMIT_RTPRIO or the desktop's broker; 0 when it runs at normal priority).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QApplication>
#include <QQuickWindow>

#include "AllocationCounter.h"
#include "PipeDevices.h"
#include "app/SettingsTab.h"
#include "backends/linux/InputThread.h"
#include "backends/linux/LinuxEventServices.h"
#include "backends/linux/RealtimePriority.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/SteadyClock.h"
#include "backends/qt/QtDescriptorWatcher.h"
#include "backends/qt/QtRunLoop.h"
#include "backends/sim/SimPlatform.h"
#include "core/eventtap/EventTapManager.h"
#include "core/persistence/PersistenceManager.h"
#include "core/routing/RoutingState.h"
#include "platform/ListedScreens.h"
#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/sim/SimulatedUi.h"

namespace {

constexpr int frameRate = 8000;
constexpr int framesPerNotch = frameRate / 10;
constexpr std::size_t maxFrames = 8000 * 120;

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What reaches the virtual devices, seen as it is written: the copies' descriptors are
// registered, and each frame of movement written to them gives one latency sample.
std::array<std::atomic<int>, 8> copyDescriptors;
std::vector<double> latencies(maxFrames);
std::atomic<std::size_t> written{0};

void watchWrites(const std::string& fifo) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != fifo ||
            n == copyDescriptors.size())
            continue;
        const int fd = std::stoi(entry.path().filename().string());
        copyDescriptors[n++].store(fd);
    }
}

bool isCopy(int fd) {
    for (const auto& registered : copyDescriptors) {
        if (registered.load(std::memory_order_relaxed) == fd) return true;
    }
    return false;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    const auto result = static_cast<ssize_t>(syscall(SYS_write, fd, data, size));
    if (result <= 0 || !isCopy(fd)) return result;
    const double now = monotonicSeconds();
    const auto* events = static_cast<const input_event*>(data);
    for (std::size_t i = 0; i < static_cast<std::size_t>(result) / sizeof(input_event); ++i) {
        if (events[i].type != EV_REL || events[i].code != REL_X) continue;
        const double sent = static_cast<double>(events[i].input_event_sec) +
                            static_cast<double>(events[i].input_event_usec) * 1e-6;
        const std::size_t index = written.fetch_add(1);
        if (index < latencies.size()) latencies[index] = now - sent;
    }
    return result;
}

namespace corvel {
namespace {

// One frame as the kernel hands it over: movement, and a notch every 100 ms.
std::size_t makeFrame(int index, input_event* out) {
    std::size_t n = 0;
    out[n++] = pipes::stampedEvent(EV_REL, REL_X, (index / 4000) % 2 ? -1 : 1);
    out[n++] = pipes::stampedEvent(EV_REL, REL_Y, 1);
    if (index % framesPerNotch == 0) {
        out[n++] = pipes::stampedEvent(EV_REL, REL_WHEEL, -1);
        out[n++] = pipes::stampedEvent(EV_REL, REL_WHEEL_HI_RES, -120);
    }
    out[n++] = pipes::stampedEvent(EV_SYN, SYN_REPORT, 0);
    return n;
}

// Sends frames at 8000 Hz until told to stop; counts what the full pipe refused.
struct Mouse {
    pipes::PipeMouse pipe;
    std::atomic<bool> stopping{false};
    std::atomic<int> sent{0};
    std::atomic<int> refused{0};
    std::thread thread;

    Mouse() { (void)fcntl(pipe.writeEnd, F_SETPIPE_SZ, 4096); }
    void start() {
        thread = std::thread([this] {
            // It stands in for the kernel, which stamps a frame and queues it in one go: above
            // the input thread where allowed, so that no wait between the two is counted as
            // the input path's.
            const sched_param kernelLike{.sched_priority = 20};
            (void)sched_setscheduler(0, SCHED_FIFO, &kernelLike);
            timespec next{};
            clock_gettime(CLOCK_MONOTONIC, &next);
            input_event frame[8];
            for (int i = 0; !stopping.load() && i < static_cast<int>(maxFrames); ++i) {
                next.tv_nsec += 1'000'000'000 / frameRate;
                if (next.tv_nsec >= 1'000'000'000) next.tv_nsec -= 1'000'000'000, ++next.tv_sec;
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
                const std::size_t n = makeFrame(i, frame);
                if (!pipe.send({frame, n})) refused.fetch_add(1);
                sent.fetch_add(1);
            }
        });
    }
    void stop() {
        stopping.store(true);
        if (thread.joinable()) thread.join();
    }
};

// Reads what the copies are sent, so the FIFO never fills. It sleeps until there is something
// to read (a spinning reader would take a whole CPU from the threads being measured), and
// a large FIFO lets it be slow.
struct Drain {
    pipes::PipeUinput uinput;
    std::atomic<bool> stopping{false};
    std::thread thread;
    Drain() {
        (void)fcntl(uinput.readEnd, F_SETPIPE_SZ, 1 << 20);
        thread = std::thread([this] {
            // It stands in for the kernel's uinput, where a write never waits for a reader: a
            // reader preempted while holding the FIFO's lock would make the input thread's
            // writes wait for it, so where allowed it runs above everything but that thread.
            const sched_param kernelLike{.sched_priority = 5};
            (void)sched_setscheduler(0, SCHED_FIFO, &kernelLike);
            while (!stopping.load()) {
                pollfd readable{uinput.readEnd, POLLIN, 0};
                const int ready = poll(&readable, 1, 10);
                uinput.drain();
                // With no writer left the FIFO reads as hung up at once: wait instead of spinning.
                if (ready > 0 && !(readable.revents & POLLIN))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~Drain() {
        stopping.store(true);
        thread.join();
    }
};

void processEvents(QQuickWindow& window) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
}

// The main loop's work: the settings window built and shown, every page, 100 saves.
double mainLoopWork() {
    const double start = monotonicSeconds();
    SimulatedUi world;
    UiEngine ui(world.context());
    SettingsWindowController settings(ui);
    settings.present(std::nullopt);
    processEvents(*settings.window());
    for (const auto& tab : settingsTabs) {
        settings.viewModel()->selectTab(
            QString::fromUtf8(tab.rawValue.data(), static_cast<qsizetype>(tab.rawValue.size())));
        processEvents(*settings.window());
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvel-input-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    PosixFileSystem files;
    PersistenceManager persistence(files, folder / "settings.json");
    AppSettings saved = AppSettings::defaults();
    for (int i = 0; i < 100; ++i) {
        saved.isEnabled = i % 2 == 0;
        persistence.saveSettings(saved);
        QCoreApplication::processEvents();
    }
    std::filesystem::remove_all(folder);
    return monotonicSeconds() - start;
}

void report(benchmark::State& state, const Mouse& mouse, double mainSeconds,
            std::optional<double> allocsPerFrame) {
    const std::size_t count = std::min(written.load(), latencies.size());
    std::vector<double> sorted(latencies.begin(),
                               latencies.begin() + static_cast<std::ptrdiff_t>(count));
    std::sort(sorted.begin(), sorted.end());
    const double p99 =
        sorted.empty() ? 0 : sorted[static_cast<std::size_t>(static_cast<double>(count) * 0.99)];
    const double worst = sorted.empty() ? 0 : sorted.back();
    state.counters["p99_us"] = p99 * 1e6;
    state.counters["max_us"] = worst * 1e6;
    state.counters["frames_sent"] = mouse.sent.load();
    state.counters["frames_lost"] =
        static_cast<double>(mouse.sent.load()) - static_cast<double>(count);
    state.counters["main_ms"] = mainSeconds * 1e3;
    if (allocsPerFrame) state.counters["allocs/frame"] = *allocsPerFrame;
}

// What routing reads: the switch on, the default profile.
std::shared_ptr<RoutingState> routingState() {
    RoutingState::Settings settings;
    settings.isEnabled = true;
    return std::make_shared<RoutingState>(
        std::make_shared<const RoutingState::Settings>(std::move(settings)),
        RoutingState::Reports{});
}

MouseNode benchMouse() {
    MouseNode node;
    node.syspath = "/bench";
    node.devnode = "/bench/mouse";
    node.name = "Bench Mouse";
    return node;
}

void reset() {
    written.store(0);
    for (auto& fd : copyDescriptors)
        fd.store(-1);
}

// The tap on a loop: one screen, the real Linux services writing to the drained copies, the
// router with the switch on.
struct Router {
    ListedScreens screens;
    SteadyClock clock;
    SimPlatform sim;  // actions are never taken here
    LinuxEventServices events;
    std::shared_ptr<RoutingState> routing = routingState();
    std::shared_ptr<EventTapManager> manager;

    Router(RunLoop& loop, DescriptorWatcher& watcher, const std::string& uinputPath)
        : screens(loop),
          events(loop, screens, watcher, nullptr, {.uinputPath = uinputPath, .now = {}}) {
        screens.setScreens({Screen{1u, Rect{{0, 0}, 1920, 1080}, 60}}, 0);
        manager =
            EventTapManager::create(routing, {{events, clock, loop, sim.accessibility,
                                               sim.workspace, sim.feedback, sim.desktopActions},
                                              screens});
        manager->start();
    }
    // Takes the mouse and watches what its copy is sent; false when it could not be taken.
    bool adopt(Mouse& mouse, const std::string& uinputPath) {
        if (!events.adoptMouse(mouse.pipe.takeReadEnd(), benchMouse())) return false;
        watchWrites(uinputPath);
        return true;
    }
};

// Corvel's design: the input path on a loop and thread of its own.
void BM_InputOnItsOwnThread(benchmark::State& state) {
    const Log::Sink quiet = Log::setSink([](std::string_view) {});
    for (auto _ : state) {
        reset();
        Drain drain;
        Mouse mouse;
        QtDescriptorWatcher mainWatcher;
        InputThread input(mainWatcher, InputThread::Scheduling::realtime);
        Router router(input.loop(), input.loop(), drain.uinput.path);
        if (!router.adopt(mouse, drain.uinput.path)) {
            state.SkipWithError("the pipe was not taken as a mouse");
            break;
        }
        input.start();
        mouse.start();

        // Counted on the input loop itself, from the second notch on.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::promise<std::uint64_t> before;
        input.perform([&] { before.set_value(bench::threadAllocationCount()); });
        const std::uint64_t allocationsBefore = before.get_future().get();
        const int framesBefore = mouse.sent.load();
        std::promise<int> policy;
        input.perform([&] { policy.set_value(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK); });
        const bool realtime = policy.get_future().get() == SCHED_RR;

        const double mainSeconds = mainLoopWork();

        std::promise<std::uint64_t> after;
        input.perform([&] { after.set_value(bench::threadAllocationCount()); });
        const std::uint64_t allocations = after.get_future().get() - allocationsBefore;
        const int frames = mouse.sent.load() - framesBefore;
        mouse.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last frames
        input.perform([&] { router.manager->stop(); });
        input.stop();
        report(state, mouse, mainSeconds,
               static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1)));
        state.counters["realtime"] = realtime ? 1 : 0;
    }
    Log::setSink(quiet);
}
BENCHMARK(BM_InputOnItsOwnThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What this machine allows at best: the same mouse, the same main-loop work, and a bare thread at
// the input thread's priority that copies each frame from the pipe to the FIFO as it comes.
// Its latency is the floor under the input path's (waking a thread, two system calls).
void BM_BareCopyOnItsOwnThread(benchmark::State& state) {
    for (auto _ : state) {
        reset();
        Drain drain;
        Mouse mouse;
        const int in = mouse.pipe.takeReadEnd();
        const int out = open(drain.uinput.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        copyDescriptors[0].store(out);
        std::atomic<bool> stopping{false};
        std::promise<bool> raised;
        std::thread copier([&] {
            const sched_param param{.sched_priority = RealtimePriority::wantedPriority};
            raised.set_value(sched_setscheduler(0, SCHED_RR, &param) == 0);
            std::array<input_event, 64> buffer;
            while (!stopping.load()) {
                pollfd readable{in, POLLIN, 0};
                if (poll(&readable, 1, 10) <= 0) continue;
                const ssize_t got = read(in, buffer.data(), sizeof buffer);
                if (got > 0) (void)!write(out, buffer.data(), static_cast<std::size_t>(got));
            }
        });
        const bool realtime = raised.get_future().get();
        mouse.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const double mainSeconds = mainLoopWork();
        mouse.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last frames
        stopping.store(true);
        copier.join();
        close(in);
        close(out);
        report(state, mouse, mainSeconds, std::nullopt);
        state.counters["realtime"] = realtime ? 1 : 0;
    }
}
BENCHMARK(BM_BareCopyOnItsOwnThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The design before: the input path on the main loop, beside the interface and the saves.
void BM_InputOnTheMainLoop(benchmark::State& state) {
    const Log::Sink quiet = Log::setSink([](std::string_view) {});
    for (auto _ : state) {
        reset();
        Drain drain;
        Mouse mouse;
        QtRunLoop loop;
        QtDescriptorWatcher watcher;
        Router router(loop, watcher, drain.uinput.path);
        if (!router.adopt(mouse, drain.uinput.path)) {
            state.SkipWithError("the pipe was not taken as a mouse");
            break;
        }
        mouse.start();
        const double warmUpEnd = monotonicSeconds() + 0.15;
        while (monotonicSeconds() < warmUpEnd)
            QCoreApplication::processEvents();
        const double mainSeconds = mainLoopWork();
        mouse.stop();
        const double settleEnd = monotonicSeconds() + 0.1;
        while (monotonicSeconds() < settleEnd)
            QCoreApplication::processEvents();
        router.manager->stop();
        report(state, mouse, mainSeconds, std::nullopt);
    }
    Log::setSink(quiet);
}
BENCHMARK(BM_InputOnTheMainLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QUICK_BACKEND", "software", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
