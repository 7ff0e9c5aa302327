// SPDX-License-Identifier: GPL-3.0-or-later
// From a desktop's report of the window in use to the application in force on the main loop.
//
// 1. BM_ReportOnTheMainLoop: the main loop's work for one report — read it, match the window to
//    this machine's installed desktop entries, let it through the 20 ms gate, publish it —
//    without the bus.
// 2. Over a private session bus: a stand-in for KWin (it owns org.kde.KWin and answers the
//    script calls) sends ReportApplication as our KWin script does, 25 ms apart so that the
//    gate lets each through; the time until the tracker announces the new application on the
//    main loop, p50, p99 and max.
// 3. The same reports all the way: the tracker's announcement reaches the central state as the
//    delegate passes it on, the routing link makes the snapshot with the application in force
//    and hands it to the input loop (the real one, a thread of its own behind its mailbox),
//    which adopts it between events; the time from the report's sending to the adoption, p50,
//    p99 and max.
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "backends/linux/InputThread.h"
#include "backends/sim/SimLoginItems.h"
#include "core/routing/RoutingLink.h"
#include "models/AppState.h"
#include "models/SettingsStore.h"
#include "models/TextLookup.h"

#include "backends/qt/QtDescriptorWatcher.h"
#include "backends/qt/QtRunLoop.h"
#include "backends/session/ApplicationReportGate.h"
#include "backends/session/BusIntegration.h"
#include "backends/session/DesktopEntryIndex.h"
#include "backends/session/SessionApplicationTracker.h"
#include "backends/session/SessionBusService.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimControlService.h"
#include "backends/sim/SimRunLoop.h"

namespace corvel {

// What KWin answers Corvel: the script is loaded as number 0 and runs.
class FakeKWinScripting final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
  public Q_SLOTS:
    int loadScript(const QString&, const QString&) { return 0; }
    bool unloadScript(const QString&) { return true; }
};
class FakeKWinScript final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
  public Q_SLOTS:
    void run() {}
};

namespace {

QVariantMap kwinReport(int i) {
    // Two real entries of a Debian desktop where they are installed, raw classes elsewhere.
    return i % 2 ? QVariantMap{{"desktopFile", "org.gnome.Nautilus"},
                               {"resourceClass", "nautilus"},
                               {"resourceName", "org.gnome.Nautilus"},
                               {"pid", 4000},
                               {"fullScreen", false}}
                 : QVariantMap{{"desktopFile", ""},
                               {"resourceClass", "XTerm"},
                               {"resourceName", "xterm"},
                               {"pid", 4001},
                               {"fullScreen", false}};
}

void BM_ReportOnTheMainLoop(benchmark::State& state) {
    SimClock clock;
    SimRunLoop runLoop{clock};
    SimControlService control;
    DesktopEntryIndex index = DesktopEntryIndex::forSession();
    ApplicationReportGate gate(runLoop, [&control](const std::optional<TrackedApplication>& a) {
        control.setApplicationInForce(a ? a->id : std::string());
    });
    const QVariantMap reports[] = {kwinReport(0), kwinReport(1)};
    int i = 0;
    for (auto _ : state) {
        gate.report(index.resolve(*BusIntegration::windowOf(reports[i++ % 2])));
        state.PauseTiming();
        runLoop.advanceBy(ApplicationReportGate::interval);  // the next one goes through at once
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(control.applicationInForce);
}
BENCHMARK(BM_ReportOnTheMainLoop);

// The central state without a file: what the snapshot is made from.
struct NoFile final : SettingsStore {
    AppSettings loadSettings() override { return AppSettings::defaults(); }
    void saveSettings(const AppSettings&) override {}
};
struct Keys final : TextLookup {
    std::string text(std::string_view key) const override { return std::string(key); }
};

struct Latencies {
    std::vector<double> values;
    void print(const char* what, int reports) {
        std::sort(values.begin(), values.end());
        if (values.empty()) {
            std::printf("%s: nothing arrived\n", what);
            return;
        }
        const auto at = [&](double q) {
            return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
        };
        std::printf(
            "%s (over a private session bus, %zu of %d reports): p50 %.3f ms, p99 %.3f ms, "
            "max %.3f ms\n",
            what, values.size(), reports, at(0.5), at(0.99), values.back());
    }
};

void reportOverTheBus() {
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);
    const QString address = QString::fromUtf8(g_test_dbus_get_bus_address(bus));
    {
        QDBusConnection kwin = QDBusConnection::connectToBus(address, QStringLiteral("kwin"));
        FakeKWinScripting scripting;
        FakeKWinScript script;
        kwin.registerObject(QStringLiteral("/Scripting"), &scripting,
                            QDBusConnection::ExportAllSlots);
        kwin.registerObject(QStringLiteral("/Scripting/Script0"), &script,
                            QDBusConnection::ExportAllSlots);
        kwin.registerService(QStringLiteral("org.kde.KWin"));

        QtRunLoop runLoop;
        QtDescriptorWatcher watcher;
        SessionBusService service(QDBusConnection::connectToBus(address, QStringLiteral("corvel")));
        (void)service.start();
        SessionApplicationTracker tracker(runLoop, watcher, &service,
                                          DesktopEntryIndex::forSession(), {});
        // The central state and the input loop, wired as the program wires them.
        SimLoginItems loginItems;
        Keys keys;
        auto state = std::make_shared<AppState>(std::make_unique<NoFile>(), loginItems, keys);
        InputThread input(watcher);
        RoutingLink link(state, input);
        input.start();

        QElapsedTimer clock;
        clock.start();
        Latencies onMain;
        Latencies inForce;
        qint64 sentAt = 0;
        std::atomic<qint64> adoptedAt = 0;  // written on the input loop
        std::string expected;
        Subscription heard = tracker.changed().subscribe([&] {
            const auto& application = tracker.application();
            if (sentAt && application && application->id == expected) {
                onMain.values.push_back(double(clock.nsecsElapsed() - sentAt) / 1e6);
            }
            state->noteApplicationInForce(application);
        });
        std::shared_ptr<RoutingState> routing = link.routing();
        Subscription adopted;  // made and ended on the input loop, as the router's is
        input.perform([&] {
            adopted = routing->switched.subscribe([&](const RoutingState::Switch& change) {
                if (change.application) adoptedAt = clock.nsecsElapsed();
            });
        });
        // Until the tracker uses KWin's integration.
        while (tracker.status().integration != TrackerStatus::Integration::kwin ||
               !tracker.status().tracking())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        DesktopEntryIndex names = DesktopEntryIndex::forSession();
        constexpr int reports = 200;
        for (int i = 0; i < reports; ++i) {
            const QVariantMap report = kwinReport(i);
            expected = names.resolve(*BusIntegration::windowOf(report))->id;
            QDBusMessage call =
                QDBusMessage::createMethodCall("org.corvel.Corvel", "/org/corvel/Corvel",
                                               "org.corvel.Corvel1", "ReportApplication");
            call << report;
            adoptedAt = 0;
            sentAt = clock.nsecsElapsed();
            kwin.send(call);
            const qint64 deadline = clock.elapsed() + 25;
            while (clock.elapsed() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (const qint64 adopted = adoptedAt; adopted > sentAt)
                inForce.values.push_back(double(adopted - sentAt) / 1e6);
            sentAt = 0;
        }
        onMain.print("report -> application in force on the main loop", reports);
        inForce.print("report -> snapshot in force on the input loop", reports);
        input.perform([&] { adopted.cancel(); });
        input.stop();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvel"));
    g_test_dbus_down(bus);
    g_object_unref(bus);
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    corvel::reportOverTheBus();
    return 0;
}

#include "application_report_bench.moc"
