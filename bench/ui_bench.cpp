// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's windows on the offscreen software renderer: building each to its first rendered
// frame with no QML engine yet (the program in the tray holds none), and switching to each page
// of the settings window and rendering it. Targets: the settings window's first frame within
// 300 ms, the quick controls' within 150 ms, every page switch within 16 ms (one frame at 60 Hz).
// BM_Memory reports the process's resident and private memory as the program goes through a
// session: at start (before the interface exists), with the settings window open, after each
// page was shown, with both windows closed and the engine released, with the quick controls
// open, and closed again (targets for the program: 120 MB open, 40 MB closed; a sanitized
// build counts far more). Run it alone (--benchmark_filter=BM_Memory) for the program's figures.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QQuickWindow>

#include "ui/UiEngine.h"
#include "ui/menubar/QuickControlsPopover.h"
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

// The quick controls opened from the tray of a program that holds no engine.
void BM_QuickControlsFirstFrameCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SimulatedUi world;
        UiEngine ui(world.context());
        QuickControlsPopover popover(ui, {});
        state.ResumeTiming();
        popover.show(QRect());
        renderFrame(*popover.window());
        state.PauseTiming();
        popover.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuickControlsFirstFrameCold)->Unit(benchmark::kMillisecond);

// The settings window opened again in a program whose engine was released after the last
// window closed (the usual opening in a session: the process has drawn before).
void BM_SettingsWindowFirstFrameAfterRelease(benchmark::State& state) {
    SimulatedUi world;
    UiEngine ui(world.context());
    SettingsWindowController settings(ui);
    for (auto _ : state) {
        settings.present(std::nullopt);
        renderFrame(*settings.window());
        state.PauseTiming();
        settings.window()->close();
        QCoreApplication::processEvents();
        ui.release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindowFirstFrameAfterRelease)->Unit(benchmark::kMillisecond);

// The quick controls opened again once the engine was released.
void BM_QuickControlsFirstFrameAfterRelease(benchmark::State& state) {
    SimulatedUi world;
    UiEngine ui(world.context());
    QuickControlsPopover popover(ui, {});
    for (auto _ : state) {
        popover.show(QRect());
        renderFrame(*popover.window());
        state.PauseTiming();
        popover.close();
        QCoreApplication::processEvents();
        ui.release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuickControlsFirstFrameAfterRelease)->Unit(benchmark::kMillisecond);

// Every later window while the engine is still there (a window opened a moment after another
// closed).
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
        const Memory start = memoryNow();
        SimulatedUi world;
        UiEngine ui(world.context());
        SettingsWindowController settings(ui);
        settings.present(std::nullopt);
        renderFrame(*settings.window());
        const Memory open = memoryNow();
        std::vector<std::pair<std::string, Memory>> pages;
        for (const auto& tab : settingsTabs) {
            settings.viewModel()->selectTab(raw(tab.tab));
            renderFrame(*settings.window());
            pages.emplace_back(std::string(tab.rawValue), memoryNow());
        }
        // Closed as the program closes it: the scene on a later turn, the engine a moment after.
        settings.window()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.release();
        const Memory closed = memoryNow();
        QuickControlsPopover popover(ui, {});
        popover.show(QRect());
        renderFrame(*popover.window());
        const Memory quickControls = memoryNow();
        popover.close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.release();
        const Memory closedAgain = memoryNow();

        auto report = [&state](const std::string& name, const Memory& memory) {
            state.counters[name + "_rss_MB"] = memory.resident;
            state.counters[name + "_private_MB"] = memory.priv;
        };
        report("1_start", start);
        report("2_settings_open", open);
        int index = 0;
        for (const auto& [page, memory] : pages)
            report("3_page" + std::to_string(index++) + "_" + page, memory);
        report("4_closed", closed);
        report("5_quick_controls_open", quickControls);
        report("6_closed", closedAgain);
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
