// The settings window on the offscreen software renderer: building it to its first rendered
// frame, and switching to each page and rendering it. Targets: first frame within 300 ms, every
// page switch rendered within 16 ms (one frame at 60 Hz). BM_Memory reports the process's
// resident and private memory before the interface is made, with the window open, after every
// page was shown and after the window was closed and released (targets for the program: 120 MB
// open, 70 MB closed; a sanitized build counts far more).
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QQuickWindow>

#include "ui/UiEngine.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/sim/SimulatedUi.h"

namespace {

using namespace corvel;

QString raw(SettingsTab tab) {
    const auto value = rawValue(tab);
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

void renderFrame(QQuickWindow& window) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
}

// The first window of the process: the engine, the fonts and the QML module load on the way.
// Registered first, so it runs before anything else has warmed the process up.
void BM_SettingsWindowFirstFrameCold(benchmark::State& state) {
    for (auto _ : state) {
        SimulatedUi world;
        UiEngine ui(world.context());
        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        renderFrame(*settings.window());
    }
}
BENCHMARK(BM_SettingsWindowFirstFrameCold)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every later window: the engine exists (the program makes it at launch).
void BM_SettingsWindowFirstFrame(benchmark::State& state) {
    SimulatedUi world;
    UiEngine ui(world.context());
    {
        // The first window of the process also loads fonts and compiles nothing twice after.
        SettingsWindowController warmUp(ui);
        warmUp.present(std::nullopt);
        renderFrame(*warmUp.window());
    }
    for (auto _ : state) {
        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        renderFrame(*settings.window());
        state.PauseTiming();
        settings.window()->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindowFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PageSwitch(benchmark::State& state) {
    const auto tab = static_cast<SettingsTab>(state.range(0));
    SimulatedUi world;
    UiEngine ui(world.context());
    SettingsWindowController settings(ui);
    settings.present(std::nullopt);
    QQuickWindow& window = *settings.window();
    renderFrame(window);
    const QString target = raw(tab);
    const QString away =
        raw(tab == SettingsTab::general ? SettingsTab::about : SettingsTab::general);
    for (auto _ : state) {
        state.PauseTiming();
        settings.viewModel()->selectTab(away);
        renderFrame(window);
        state.ResumeTiming();
        settings.viewModel()->selectTab(target);
        renderFrame(window);
    }
    state.SetLabel(target.toStdString());
}
BENCHMARK(BM_PageSwitch)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Resident and private memory of this process in MB (/proc/self/smaps_rollup).
struct Memory {
    double resident = 0;
    double priv = 0;
};

Memory memoryNow() {
    std::ifstream file("/proc/self/smaps_rollup");
    Memory memory;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double kilobytes = 0;
        fields >> key >> kilobytes;
        if (key == "Rss:") memory.resident = kilobytes / 1024;
        if (key == "Private_Clean:" || key == "Private_Dirty:") memory.priv += kilobytes / 1024;
    }
    return memory;
}

// Run it alone (--benchmark_filter=BM_Memory) for the program's figures: after the other
// benchmarks the process holds what they left behind.
void BM_Memory(benchmark::State& state) {
    for (auto _ : state) {
        const Memory before = memoryNow();
        SimulatedUi world;
        UiEngine ui(world.context());
        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        QQuickWindow& window = *settings.window();
        renderFrame(window);
        const Memory open = memoryNow();
        for (const auto& tab : settingsTabs) {
            settings.viewModel()->selectTab(raw(tab.tab));
            renderFrame(window);
        }
        const Memory visited = memoryNow();
        window.close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Memory closed = memoryNow();
        state.counters["start_rss_MB"] = before.resident;
        state.counters["start_private_MB"] = before.priv;
        state.counters["open_rss_MB"] = open.resident;
        state.counters["open_private_MB"] = open.priv;
        state.counters["visited_rss_MB"] = visited.resident;
        state.counters["visited_private_MB"] = visited.priv;
        state.counters["closed_rss_MB"] = closed.resident;
        state.counters["closed_private_MB"] = closed.priv;
    }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QUICK_BACKEND", "software", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
