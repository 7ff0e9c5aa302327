// SPDX-License-Identifier: GPL-3.0-or-later
// The input path against everything else the program does, judged against what the machine
// allows. Two 8000 Hz mice (movement every frame, a wheel notch every 100 ms of sending) take
// turns of 50 ms under the same load: one through the Linux services and the whole router on
// the input loop's own thread (Corvel's design), one through a bare thread that only copies
// each frame from its pipe to its FIFO as it comes, at the same priority: the floor this
// machine sets (waking a thread, two system calls). Taking turns, neither takes the machine
// from the other, and both meet every part of the load. Meanwhile the main loop builds the settings
// window, shows every page in turn and saves the settings 100 times (each save handing the input
// loop a new routing snapshot, as a change of the settings does), ten times over. A pipe of one
// page stands in for each mouse's evdev node (about what the kernel keeps for a reader: 7 ms at
// 8000 Hz; what does not fit is lost), a FIFO for uinput. A second benchmark puts the input path on
// the main loop instead, as the program once did.
//
// Printed: from a frame sent to its being written to the virtual copy, at the 99th percentile
// and at worst, for Corvel (p99_us, max_us) beside the bare copy (bare_p99_us, bare_max_us) and
// their ratios (p99_ratio, max_ratio; the target is at most 1.2 and 2); the frames sent and lost
// (refused by the full pipe or never written); the heap allocations per frame on the input loop
// after the first notch (allocs/frame); how long the main loop's work took (main_ms); whether
// the input threads got the real-time priority they ask for (realtime). Then the breakdown
// that says where the time went: each frame's latency split into the wait before its read
// (sent → read: the thread waking, or busy with something else) and the work after it
// (read → written), by what the main loop was doing when the frame was sent, and the worst
// frames one by one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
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

// What the main loop is doing, as each frame is sent.
enum Phase : std::uint8_t { warmingUp, building, switchingPages, saving, settling, phaseCount };
constexpr std::array<const char*, phaseCount> phaseNames{"warming up", "building the window",
                                                         "switching pages", "saving", "settling"};
std::atomic<std::uint8_t> mainPhase{warmingUp};

// One path's frames, by number (each frame carries its number as MSC_SERIAL): when each was
// sent, read from the mouse's pipe and written to the copy, and what the main loop was doing.
struct Timeline {
    std::vector<double> sent = std::vector<double>(maxFrames);
    std::vector<std::atomic<double>> read = std::vector<std::atomic<double>>(maxFrames);
    std::vector<std::atomic<double>> written = std::vector<std::atomic<double>>(maxFrames);
    std::vector<std::uint8_t> phase = std::vector<std::uint8_t>(maxFrames);
    std::atomic<int> readFd{-1};
    std::array<std::atomic<int>, 8> copyFds{};

    void reset() {
        for (std::size_t i = 0; i < maxFrames; ++i) {
            read[i].store(0, std::memory_order_relaxed);
            written[i].store(0, std::memory_order_relaxed);
        }
        readFd.store(-1);
        for (auto& fd : copyFds)
            fd.store(-1);
    }
    bool isCopy(int fd) const {
        return std::any_of(copyFds.begin(), copyFds.end(), [fd](const std::atomic<int>& copy) {
            return copy.load(std::memory_order_relaxed) == fd;
        });
    }
};

Timeline corvelPath;
Timeline barePath;

// When each path's thread went to sleep waiting for input, and when it woke.
struct Sleeps {
    static constexpr std::size_t capacity = 1 << 20;
    std::vector<double> asleep = std::vector<double>(capacity);
    std::vector<double> awake = std::vector<double>(capacity);
    std::atomic<std::size_t> count{0};
    void reset() { count.store(0); }
    // The sleep in which `at` fell, if the thread was asleep then.
    std::optional<std::size_t> around(double at) const {
        const std::size_t n = std::min(count.load(), capacity);
        const auto first =
            std::lower_bound(awake.begin(), awake.begin() + static_cast<long>(n), at);
        if (first == awake.begin() + static_cast<long>(n)) return std::nullopt;
        const auto index = static_cast<std::size_t>(first - awake.begin());
        if (asleep[index] > at) return std::nullopt;
        return index;
    }
    // The thread's last wake-up at or before `at`.
    std::optional<double> lastWake(double at) const {
        const std::size_t n = std::min(count.load(), capacity);
        const auto after =
            std::upper_bound(awake.begin(), awake.begin() + static_cast<long>(n), at);
        if (after == awake.begin()) return std::nullopt;
        return *(after - 1);
    }
};
Sleeps corvelSleeps;
Sleeps bareSleeps;
thread_local Sleeps* sleepsOfThisThread = nullptr;

void noteSleep(Sleeps& sleeps, double asleep, double awake) {
    const std::size_t index = sleeps.count.load(std::memory_order_relaxed);
    if (index >= Sleeps::capacity) return;
    sleeps.asleep[index] = asleep;
    sleeps.awake[index] = awake;
    sleeps.count.store(index + 1, std::memory_order_release);
}

// Every frame number among `events`, noted at `now` in `times`.
void note(const void* data, std::size_t bytes, std::vector<std::atomic<double>>& times,
          double now) {
    const auto* events = static_cast<const input_event*>(data);
    for (std::size_t i = 0; i < bytes / sizeof(input_event); ++i) {
        if (events[i].type != EV_MSC || events[i].code != MSC_SERIAL) continue;
        const auto index = static_cast<std::size_t>(events[i].value);
        if (index < maxFrames && times[index].load(std::memory_order_relaxed) == 0)
            times[index].store(now, std::memory_order_relaxed);
    }
}

// The descriptors of `fifo` open in this process: the copies of the mouse.
void registerCopies(Timeline& path, const std::string& fifo) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != fifo || n == path.copyFds.size())
            continue;
        path.copyFds[n++].store(std::stoi(entry.path().filename().string()));
    }
}

}  // namespace

// Frames are seen as they are read from the mice and written to the copies.
extern "C" ssize_t read(int fd, void* data, std::size_t size) {
    const auto result = static_cast<ssize_t>(syscall(SYS_read, fd, data, size));
    if (result <= 0) return result;
    for (Timeline* path : {&corvelPath, &barePath}) {
        if (path->readFd.load(std::memory_order_relaxed) == fd)
            note(data, static_cast<std::size_t>(result), path->read, monotonicSeconds());
    }
    return result;
}

// The input loop waits in epoll_wait (sd-event), the bare copy in poll.
extern "C" int epoll_wait(int epfd, struct epoll_event* events, int maxevents, int timeout) {
    const double asleep = sleepsOfThisThread ? monotonicSeconds() : 0;
    const int result = static_cast<int>(syscall(SYS_epoll_wait, epfd, events, maxevents, timeout));
    if (sleepsOfThisThread) noteSleep(*sleepsOfThisThread, asleep, monotonicSeconds());
    return result;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
    const double asleep = sleepsOfThisThread ? monotonicSeconds() : 0;
    const int result = static_cast<int>(syscall(SYS_poll, fds, count, timeout));
    if (sleepsOfThisThread) noteSleep(*sleepsOfThisThread, asleep, monotonicSeconds());
    return result;
}

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    const auto result = static_cast<ssize_t>(syscall(SYS_write, fd, data, size));
    if (result <= 0) return result;
    for (Timeline* path : {&corvelPath, &barePath}) {
        if (path->isCopy(fd))
            note(data, static_cast<std::size_t>(result), path->written, monotonicSeconds());
    }
    return result;
}

namespace corvel {
namespace {

// One frame as the kernel hands it over: movement, its number, and a notch every 100 ms.
std::size_t makeFrame(int index, input_event* out) {
    std::size_t n = 0;
    out[n++] = pipes::stampedEvent(EV_REL, REL_X, (index / 4000) % 2 ? -1 : 1);
    out[n++] = pipes::stampedEvent(EV_REL, REL_Y, 1);
    if (index % framesPerNotch == 0) {
        out[n++] = pipes::stampedEvent(EV_REL, REL_WHEEL, -1);
        out[n++] = pipes::stampedEvent(EV_REL, REL_WHEEL_HI_RES, -120);
    }
    out[n++] = pipes::stampedEvent(EV_MSC, MSC_SERIAL, index);
    out[n++] = pipes::stampedEvent(EV_SYN, SYN_REPORT, 0);
    return n;
}

std::int64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The two mice take turns, 50 ms each, so that both paths see the same load without either
// taking the machine from the other.
constexpr std::int64_t turnNanoseconds = 50'000'000;
std::int64_t turnsOrigin = 0;

// Sends frames at 8000 Hz, in its turns when it has one, until told to stop; counts what the
// full pipe refused.
struct Mouse {
    pipes::PipeMouse pipe;
    Timeline& path;
    int turn;  // 0 or 1; -1: always
    std::atomic<bool> stopping{false};
    std::atomic<int> sent{0};
    std::atomic<int> refused{0};
    std::thread thread;

    explicit Mouse(Timeline& timeline, int myTurn = -1) : path(timeline), turn(myTurn) {
        (void)fcntl(pipe.writeEnd, F_SETPIPE_SZ, 4096);
    }
    int takeReadEnd() {
        const int fd = pipe.takeReadEnd();
        path.readFd.store(fd);
        return fd;
    }
    void start() {
        thread = std::thread([this] {
            // It stands in for the kernel, which stamps a frame and queues it in one go: above
            // the input threads where allowed, so that no wait between the two is counted as
            // the input path's.
            const sched_param kernelLike{.sched_priority = 20};
            (void)sched_setscheduler(0, SCHED_FIFO, &kernelLike);
            std::int64_t next = monotonicNanoseconds();
            input_event frame[8];
            for (int i = 0; !stopping.load() && i < static_cast<int>(maxFrames); ++i) {
                next += 1'000'000'000 / frameRate;
                if (turn >= 0) {
                    const std::int64_t at = (next - turnsOrigin) / turnNanoseconds;
                    if (at % 2 != turn) next = turnsOrigin + (at + 1) * turnNanoseconds;
                }
                const timespec due{.tv_sec = next / 1'000'000'000, .tv_nsec = next % 1'000'000'000};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                const std::size_t n = makeFrame(i, frame);
                const auto index = static_cast<std::size_t>(i);
                path.sent[index] = static_cast<double>(frame[0].input_event_sec) +
                                   static_cast<double>(frame[0].input_event_usec) * 1e-6;
                path.phase[index] = mainPhase.load(std::memory_order_relaxed);
                if (!pipe.send({frame, n})) refused.fetch_add(1);
                sent.fetch_add(1, std::memory_order_release);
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

// The main loop's work, ten times over (the first builds the window cold): the settings
// window built and shown, every page, 100 saves.
constexpr int rounds = 10;

// What the program does after each change of the settings: the routing snapshot handed to the
// input loop, which adopts it between events (as RoutingLink does).
using SettingsChanged = std::function<void(const AppSettings&)>;

double mainLoopRound(const SettingsChanged& changed) {
    const double start = monotonicSeconds();
    mainPhase.store(building);
    SimulatedUi world;
    UiEngine ui(world.context());
    SettingsWindowController settings(ui);
    settings.present(std::nullopt);
    processEvents(*settings.window());
    mainPhase.store(switchingPages);
    for (const auto& tab : settingsTabs) {
        settings.viewModel()->selectTab(
            QString::fromUtf8(tab.rawValue.data(), static_cast<qsizetype>(tab.rawValue.size())));
        processEvents(*settings.window());
    }
    mainPhase.store(saving);
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvel-input-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    PosixFileSystem files;
    PersistenceManager persistence(files, folder / "settings.json");
    AppSettings saved = AppSettings::defaults();
    for (int i = 0; i < 100; ++i) {
        saved.isEnabled = i % 2 == 0;
        persistence.saveSettings(saved);
        if (changed) changed(saved);
        QCoreApplication::processEvents();
    }
    std::filesystem::remove_all(folder);
    mainPhase.store(settling);
    return monotonicSeconds() - start;
}

double mainLoopWork(const SettingsChanged& changed = {}) {
    double seconds = 0;
    for (int round = 0; round < rounds; ++round)
        seconds += mainLoopRound(changed);
    return seconds;
}

// Percentile of a set of microseconds (0 when empty).
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(static_cast<double>(values.size() - 1) * fraction);
    return values[at];
}

// One path's frames from `first` to `last` (numbers), each as latency, wait and work in µs.
struct Measured {
    std::vector<double> latency;
    std::vector<double> wait;  // sent → read
    std::vector<double> work;  // read → written
    std::vector<std::size_t> frame;
    int sent = 0;
    int lost = 0;
};

Measured measure(const Timeline& path, int first, int last) {
    Measured m;
    for (int i = first; i < last; ++i) {
        const auto index = static_cast<std::size_t>(i);
        ++m.sent;
        const double written = path.written[index].load();
        if (written == 0) {
            ++m.lost;
            continue;
        }
        const double read = path.read[index].load();
        const double sent = path.sent[index];
        m.latency.push_back((written - sent) * 1e6);
        m.wait.push_back(((read > 0 ? read : written) - sent) * 1e6);
        m.work.push_back((written - (read > 0 ? read : written)) * 1e6);
        m.frame.push_back(index);
    }
    return m;
}

void printBreakdown(const Measured& corvel, const Measured& bare) {
    const auto row = [](const char* name, const Measured& m) {
        std::printf("  %-10s %8.1f %8.1f %10.1f %10.1f %10.1f %10.1f %8d %6d\n", name,
                    percentile(m.latency, 0.99), percentile(m.latency, 1.0),
                    percentile(m.wait, 0.99), percentile(m.work, 0.99), percentile(m.wait, 1.0),
                    percentile(m.work, 1.0), m.sent, m.lost);
    };
    std::printf("\n  %-10s %8s %8s %10s %10s %10s %10s %8s %6s\n", "µs", "p99", "max", "p99 wait",
                "p99 work", "max wait", "max work", "frames", "lost");
    row("Corvel", corvel);
    row("bare copy", bare);

    // The wait split: frames that came while the thread slept, from their sending to the
    // thread's running again (the kernel waking it) and from there to the read (the loop's own
    // work first); frames that came while it was busy, how long it had been.
    const auto split = [](const char* name, const Measured& m, const Timeline& path,
                          const Sleeps& sleeps) {
        std::vector<double> kernel, loop, busy;
        for (std::size_t k = 0; k < m.latency.size(); ++k) {
            const std::size_t frame = m.frame[k];
            const double sent = path.sent[frame];
            const double read = path.read[frame].load();
            if (read == 0) continue;
            if (const auto sleep = sleeps.around(sent)) {
                kernel.push_back((sleeps.awake[*sleep] - sent) * 1e6);
                loop.push_back((read - sleeps.awake[*sleep]) * 1e6);
            } else {
                busy.push_back((read - sent) * 1e6);
            }
        }
        std::printf(
            "  %-10s asleep %5zu: woken p99 %6.1f max %6.1f, then read p99 %6.1f max %6.1f;"
            " busy %5zu: read p99 %6.1f max %6.1f\n",
            name, kernel.size(), percentile(kernel, 0.99), percentile(kernel, 1.0),
            percentile(loop, 0.99), percentile(loop, 1.0), busy.size(), percentile(busy, 0.99),
            percentile(busy, 1.0));
    };
    std::printf("\n  the wait (µs), by where the thread was when the frame came\n");
    split("Corvel", corvel, corvelPath, corvelSleeps);
    split("bare copy", bare, barePath, bareSleeps);

    std::printf("\n  by what the main loop was doing: p99 (max), Corvel | bare copy\n");
    for (std::uint8_t phase = building; phase < phaseCount; ++phase) {
        const auto of = [&](const Measured& m, const Timeline& path) {
            std::vector<double> in;
            for (std::size_t k = 0; k < m.latency.size(); ++k) {
                if (path.phase[m.frame[k]] == phase) in.push_back(m.latency[k]);
            }
            return in;
        };
        const auto c = of(corvel, corvelPath);
        const auto b = of(bare, barePath);
        std::printf("  %-20s %7.1f (%7.1f) | %7.1f (%7.1f)   %zu frames\n", phaseNames[phase],
                    percentile(c, 0.99), percentile(c, 1.0), percentile(b, 0.99),
                    percentile(b, 1.0), c.size());
    }

    std::vector<std::size_t> order(corvel.latency.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return corvel.latency[a] > corvel.latency[b]; });
    std::printf(
        "\n  Corvel's slowest frames: latency = wait + work (µs), the main loop, and where its "
        "thread was when the frame came\n");
    for (std::size_t k = 0; k < std::min<std::size_t>(10, order.size()); ++k) {
        const std::size_t at = order[k];
        const std::size_t frame = corvel.frame[at];
        const double sent = corvelPath.sent[frame];
        char where[96];
        if (const auto sleep = corvelSleeps.around(sent)) {
            std::snprintf(where, sizeof where, "asleep; running %.1f µs after",
                          (corvelSleeps.awake[*sleep] - sent) * 1e6);
        } else if (const auto woke = corvelSleeps.lastWake(sent)) {
            std::snprintf(where, sizeof where, "busy for %.1f µs already", (sent - *woke) * 1e6);
        } else {
            std::snprintf(where, sizeof where, "?");
        }
        std::printf("  %8.1f = %8.1f + %7.1f   %-20s %-5s %s\n", corvel.latency[at],
                    corvel.wait[at], corvel.work[at], phaseNames[corvelPath.phase[frame]],
                    frame % framesPerNotch == 0 ? "notch" : "", where);
    }
    // Of all frames that waited long (past the bare copy's p99), where the thread was.
    const double late = percentile(bare.latency, 0.99);
    int asleepLate = 0;
    int busyLate = 0;
    double asleepWake = 0;
    for (std::size_t k = 0; k < corvel.latency.size(); ++k) {
        if (corvel.latency[k] <= late) continue;
        const double sent = corvelPath.sent[corvel.frame[k]];
        if (const auto sleep = corvelSleeps.around(sent)) {
            ++asleepLate;
            asleepWake += (corvelSleeps.awake[*sleep] - sent) * 1e6;
        } else {
            ++busyLate;
        }
    }
    std::printf(
        "  frames later than the bare copy's p99: %d came while the thread slept "
        "(woken %.1f µs later on average), %d while it was busy\n",
        asleepLate, asleepLate ? asleepWake / asleepLate : 0.0, busyLate);
    std::fflush(stdout);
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
        if (!events.adoptMouse(mouse.takeReadEnd(), benchMouse())) return false;
        registerCopies(mouse.path, uinputPath);
        return true;
    }
};

// The floor: a thread at the input thread's priority that copies each frame as it comes.
struct BareCopy {
    std::atomic<bool> stopping{false};
    std::promise<bool> raised;
    std::thread thread;
    int in;
    int out;

    BareCopy(Mouse& mouse, const std::string& fifo)
        : in(mouse.takeReadEnd()), out(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) {
        barePath.copyFds[0].store(out);
        thread = std::thread([this] {
            sleepsOfThisThread = &bareSleeps;
            const sched_param param{.sched_priority = RealtimePriority::wantedPriority};
            raised.set_value(sched_setscheduler(0, SCHED_RR, &param) == 0);
            std::array<input_event, 64> buffer;
            while (!stopping.load()) {
                pollfd readable{in, POLLIN, 0};
                if (poll(&readable, 1, 10) <= 0) continue;
                const ssize_t got = ::read(in, buffer.data(), sizeof buffer);
                if (got > 0) (void)!::write(out, buffer.data(), static_cast<std::size_t>(got));
            }
        });
    }
    ~BareCopy() {
        stopping.store(true);
        thread.join();
        close(in);
        close(out);
    }
};

// Corvel's design, beside the bare copy, both at once under the main loop's work.
void BM_InputOnItsOwnThreadBesideTheBareCopy(benchmark::State& state) {
    const Log::Sink quiet = Log::setSink([](std::string_view) {});
    for (auto _ : state) {
        corvelPath.reset();
        barePath.reset();
        corvelSleeps.reset();
        bareSleeps.reset();
        mainPhase.store(warmingUp);
        Drain corvelDrain;
        Drain bareDrain;
        turnsOrigin = monotonicNanoseconds();
        Mouse corvelMouse(corvelPath, 0);
        Mouse bareMouse(barePath, 1);
        QtDescriptorWatcher mainWatcher;
        InputThread input(mainWatcher, InputThread::Scheduling::realtime);
        Router router(input.loop(), input.loop(), corvelDrain.uinput.path);
        if (!router.adopt(corvelMouse, corvelDrain.uinput.path)) {
            state.SkipWithError("the pipe was not taken as a mouse");
            break;
        }
        BareCopy bare(bareMouse, bareDrain.uinput.path);
        input.perform([] { sleepsOfThisThread = &corvelSleeps; });
        input.start();
        const bool bareRealtime = bare.raised.get_future().get();
        corvelMouse.start();
        bareMouse.start();

        // Counted on the input loop itself, from the second notch on.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::promise<std::uint64_t> before;
        input.perform([&] { before.set_value(bench::threadAllocationCount()); });
        const std::uint64_t allocationsBefore = before.get_future().get();
        std::promise<int> policy;
        input.perform([&] { policy.set_value(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK); });
        const bool realtime = policy.get_future().get() == SCHED_RR && bareRealtime;
        const int corvelFirst = corvelMouse.sent.load(std::memory_order_acquire);
        const int bareFirst = bareMouse.sent.load(std::memory_order_acquire);

        // Each save hands the router a new snapshot of what it reads (the switch stays on).
        const double mainSeconds = mainLoopWork([&](const AppSettings&) {
            RoutingState::Settings settings;
            settings.isEnabled = true;
            auto next = std::make_shared<const RoutingState::Settings>(std::move(settings));
            input.perform(
                [routing = router.routing, next = std::move(next)] { routing->adopt(next); });
        });

        std::promise<std::uint64_t> after;
        input.perform([&] { after.set_value(bench::threadAllocationCount()); });
        const std::uint64_t allocations = after.get_future().get() - allocationsBefore;
        const int corvelLast = corvelMouse.sent.load(std::memory_order_acquire);
        const int bareLast = bareMouse.sent.load(std::memory_order_acquire);
        corvelMouse.stop();
        bareMouse.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last frames
        input.perform([&] { router.manager->stop(); });
        input.stop();

        // The frames sent while the main loop worked.
        const Measured corvel = measure(corvelPath, corvelFirst, corvelLast);
        const Measured copied = measure(barePath, bareFirst, bareLast);
        const double p99 = percentile(corvel.latency, 0.99);
        const double worst = percentile(corvel.latency, 1.0);
        const double bareP99 = percentile(copied.latency, 0.99);
        const double bareWorst = percentile(copied.latency, 1.0);
        state.counters["p99_us"] = p99;
        state.counters["max_us"] = worst;
        state.counters["bare_p99_us"] = bareP99;
        state.counters["bare_max_us"] = bareWorst;
        state.counters["p99_ratio"] = bareP99 > 0 ? p99 / bareP99 : 0;
        state.counters["max_ratio"] = bareWorst > 0 ? worst / bareWorst : 0;
        state.counters["frames_sent"] = corvel.sent;
        state.counters["frames_lost"] = corvel.lost;
        state.counters["bare_frames_lost"] = copied.lost;
        state.counters["main_ms"] = mainSeconds * 1e3;
        state.counters["allocs/frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max(corvel.sent, 1));
        state.counters["realtime"] = realtime ? 1 : 0;
        printBreakdown(corvel, copied);
    }
    Log::setSink(quiet);
}
BENCHMARK(BM_InputOnItsOwnThreadBesideTheBareCopy)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The design before: the input path on the main loop, beside the interface and the saves.
void BM_InputOnTheMainLoop(benchmark::State& state) {
    const Log::Sink quiet = Log::setSink([](std::string_view) {});
    for (auto _ : state) {
        corvelPath.reset();
        mainPhase.store(warmingUp);
        Drain drain;
        Mouse mouse(corvelPath);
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
        const int first = mouse.sent.load(std::memory_order_acquire);
        const double mainSeconds = mainLoopWork();
        const int last = mouse.sent.load(std::memory_order_acquire);
        mouse.stop();
        const double settleEnd = monotonicSeconds() + 0.1;
        while (monotonicSeconds() < settleEnd)
            QCoreApplication::processEvents();
        router.manager->stop();
        const Measured measured = measure(corvelPath, first, last);
        state.counters["p99_us"] = percentile(measured.latency, 0.99);
        state.counters["max_us"] = percentile(measured.latency, 1.0);
        state.counters["frames_sent"] = measured.sent;
        state.counters["frames_lost"] = measured.lost;
        state.counters["main_ms"] = mainSeconds * 1e3;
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
