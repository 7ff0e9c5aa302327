// From a desktop's report of the window in use to the application in force on the main loop.
//
// 1. BM_ReportOnTheMainLoop: the main loop's work for one report — read it, match the window to
//    this machine's installed desktop entries, let it through the 20 ms gate, publish it —
//    without the bus.
// 2. Over a private session bus: a stand-in for KWin (it owns org.kde.KWin and answers the
//    script calls) sends ReportApplication as our KWin script does, 25 ms apart so that the
//    gate lets each through; the time until the tracker announces the new application on the
//    main loop, p50, p99 and max. What follows on the input loop (the routing snapshot) is
//    not part of it.
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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
        QElapsedTimer clock;
        clock.start();
        std::vector<double> latencies;
        qint64 sentAt = 0;
        std::string expected;
        Subscription heard = tracker.changed().subscribe([&] {
            const auto& application = tracker.application();
            if (sentAt && application && application->id == expected) {
                latencies.push_back(double(clock.nsecsElapsed() - sentAt) / 1e6);
                sentAt = 0;
            }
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
            sentAt = clock.nsecsElapsed();
            kwin.send(call);
            const qint64 deadline = clock.elapsed() + 25;
            while (clock.elapsed() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            return latencies[std::min(latencies.size() - 1,
                                      std::size_t(q * double(latencies.size())))];
        };
        if (latencies.empty()) {
            std::printf("report -> application in force on the main loop: nothing arrived\n");
        } else {
            std::printf(
                "report -> application in force on the main loop (over a private session bus, "
                "%zu of %d reports): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                latencies.size(), reports, at(0.5), at(0.99), latencies.back());
        }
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
