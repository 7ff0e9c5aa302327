// SPDX-License-Identifier: GPL-3.0-or-later
// How often Corvel wakes while nothing moves. The desktop program `corvel` runs as it would on
// a user's desktop (offscreen, a fresh home, the tap on a mocked mouse and uinput under
// umockdev), its mouse grabbed; then, for 30 s (CORVEL_IDLE_SECONDS) of silence, every one of
// its threads' context switches is counted from /proc: each voluntary one is a wake-up after
// sleeping. The target: all of them together at most once a second.
//
// Printed: the switches of each thread (by name) over the silence, then wakeups (all
// voluntary switches), wakeups/s, and involuntary switches (preemptions, for reference).
// Run under umockdev-wrapper (it starts itself under it when needed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MockInput.h"

extern char** environ;

namespace corvel {
namespace {

constexpr const char* usbDevice = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3";
constexpr const char* usbInterface = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.0";

struct Switches {
    std::string name;
    long voluntary = 0;
    long involuntary = 0;
};

// Every thread of the process, by thread id.
std::map<int, Switches> switchesOf(pid_t pid) {
    std::map<int, Switches> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        Switches s;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "Name:") fields >> s.name;
            if (key == "voluntary_ctxt_switches:") fields >> s.voluntary;
            if (key == "nonvoluntary_ctxt_switches:") fields >> s.involuntary;
        }
        threads[std::stoi(task.path().filename().string())] = s;
    }
    return threads;
}

void setEnvironment(std::vector<std::string>& environment, const std::string& name,
                    const std::string& value) {
    std::erase_if(environment,
                  [&](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
    environment.push_back(name + "=" + value);
}

void BM_IdleWakeups(benchmark::State& state) {
    const char* seconds = std::getenv("CORVEL_IDLE_SECONDS");
    const double silence = seconds ? std::atof(seconds) : 30.0;
    for (auto _ : state) {
        test::MockInput input;
        input.addUinput();
        input.addParent(usbDevice, "usb", "usb_device");
        auto mouse = input.addMouse({}, usbInterface, 5);

        char folder[] = "/tmp/corvel-idle-XXXXXX";
        if (!mkdtemp(folder)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const std::string home = folder;
        std::filesystem::create_directories(home + "/config/autostart");
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        setEnvironment(environment, "HOME", home);
        setEnvironment(environment, "XDG_CONFIG_HOME", home + "/config");
        setEnvironment(environment, "XDG_DATA_HOME", home + "/data");
        setEnvironment(environment, "XDG_CACHE_HOME", home + "/cache");
        setEnvironment(environment, "QT_QPA_PLATFORM", "offscreen");
        setEnvironment(environment, "QT_QUICK_BACKEND", "software");
        // No session bus and no desktop: nothing outside answers or calls.
        setEnvironment(environment, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
        std::erase_if(environment, [](const std::string& entry) {
            return entry.rfind("XDG_CURRENT_DESKTOP=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
                   entry.rfind("WAYLAND_DISPLAY=", 0) == 0;
        });
        // A sanitised build of the program takes the umockdev preload before its runtime.
        setEnvironment(environment, "ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string program = CORVEL_PROGRAM;
        std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = home + "/corvel.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            state.SkipWithError("cannot start corvel");
            return;
        }
        posix_spawn_file_actions_destroy(&actions);

        // Up, its window shown, the mouse grabbed; then a moment for the start to settle.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!mouse.node->grabbed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool grabbed = mouse.node->grabbed();
        std::this_thread::sleep_for(std::chrono::seconds(3));

        const auto before = switchesOf(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(silence));
        const auto after = switchesOf(pid);
        const bool stillGrabbed = mouse.node->grabbed();

        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        std::filesystem::remove_all(home);
        if (!grabbed || !stillGrabbed) {
            state.SkipWithError("corvel did not hold the mouse (see its output)");
            return;
        }

        long voluntary = 0;
        long involuntary = 0;
        std::printf("%-16s %8s %8s   over %.0f s of silence\n", "thread", "woke", "preempted",
                    silence);
        for (const auto& [tid, end] : after) {
            const auto start = before.find(tid);
            const Switches zero{end.name, 0, 0};
            const Switches& begin = start == before.end() ? zero : start->second;
            const long woke = end.voluntary - begin.voluntary;
            const long preempted = end.involuntary - begin.involuntary;
            voluntary += woke;
            involuntary += preempted;
            std::printf("%-16s %8ld %8ld\n", end.name.c_str(), woke, preempted);
        }
        state.counters["threads"] = static_cast<double>(after.size());
        state.counters["wakeups"] = static_cast<double>(voluntary);
        state.counters["wakeups/s"] = static_cast<double>(voluntary) / silence;
        state.counters["preempted"] = static_cast<double>(involuntary);
    }
}
BENCHMARK(BM_IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    // The mocked devices need umockdev's preload, which the program inherits.
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload")) {
        std::vector<char*> again{const_cast<char*>("umockdev-wrapper")};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        execvp("umockdev-wrapper", again.data());
        std::perror("umockdev-wrapper");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
