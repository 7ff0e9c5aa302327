// The settings window on the offscreen software renderer: building it to its first rendered
// frame, and switching to each page and rendering it. Targets: first frame within 300 ms, every
// page switch rendered within 16 ms (one frame at 60 Hz).
#include <cstdlib>
#include <memory>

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
