// SPDX-License-Identifier: GPL-3.0-or-later
// `corvel --export` and `--import` while a Corvel runs: the program itself, run against a
// control service of the test's own on a private session bus, hands the work to the service
// and reports its answer; the settings file of its home is never touched.
#include "desktop/SettingsCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace corvel::desktop {
namespace {

// An upper bound for each waiting loop, not a fixed delay: the loops end as soon as their
// condition is met.
constexpr int waitMs = 30000;

// Plays the running copy: a private bus daemon, the service registered on it and a handler that
// records each request. The program under test runs as a child process and reaches the service
// only over that bus.
struct RunningCopyWorld {
    int argc = 1;
    char name[7] = "corvel";
    char* argv[2] = {name, nullptr};
    // QCoreApplication keeps referring to argc and argv, so they are members declared before it
    // and outlive it.
    QCoreApplication application{argc, argv};
    QTemporaryDir home;
    QProcess daemon;
    QString address;
    std::unique_ptr<SessionBusService> service;
    // Requests in the order they arrived, each with the path exactly as the service received it.
    std::vector<std::pair<SettingsOperation, std::string>> asked;

    RunningCopyWorld() {
        // Without forking, the daemon stays the direct child of this QProcess, so the destructor
        // can kill it. The address goes to descriptor 1, the standard output read below.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        // If no address arrives in time it stays empty, and the test stops at its first assertion.
        if (daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
        service = std::make_unique<SessionBusService>(
            QDBusConnection::connectToBus(address, QStringLiteral("running-copy")));
        if (!service->start().ok()) return;
        // Export succeeds and import fails, so one world covers both kinds of answer. No file is
        // read or written here.
        service->setTransferHandler([this](SettingsOperation what, const std::string& path) {
            asked.emplace_back(what, path);
            return what == SettingsOperation::exportTo
                       ? Status::success()
                       : Status::failure("Could not import " + path + ": It is damaged: x");
        });
        // A second connection asks the bus itself whether the name is taken, so that the program
        // is not started before it can find the service. Events are processed between the
        // questions.
        QDBusConnection look = QDBusConnection::connectToBus(address, QStringLiteral("look"));
        const QDeadlineTimer deadline(waitMs);
        while (!look.interface()->isServiceRegistered(SessionBusService::serviceName).value() &&
               !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    ~RunningCopyWorld() {
        // The service goes first, while its connection is open and the list its handler writes to
        // still exists. Left to member order, that list would be destroyed before the service.
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("running-copy"));
        QDBusConnection::disconnectFromBus(QStringLiteral("look"));
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    struct Ran {
        int status;
        QString out;
        QString err;
    };
    // Runs corvel in the home folder and serves the service meanwhile (a bounded while).
    Ran corvel(const QStringList& arguments) {
        QProcess program;
        // A copy for the child only; the environment of the test process stays as it is.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        // Turns off leak detection in the child when it is built with AddressSanitizer, and has no
        // effect otherwise.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // An inherited XDG_CONFIG_HOME would take precedence over the .config folder of the
        // temporary home, and the check at the end of the test would then look in the wrong place.
        for (const char* unset : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"})
            environment.remove(QString::fromLatin1(unset));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(CORVEL_PROGRAM), arguments);
        const QDeadlineTimer deadline(waitMs);
        // The service lives in this process, so its events must be handled while the child waits
        // for an answer. One long waitForFinished would leave the request unanswered.
        while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            program.waitForFinished(10);
        }
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }
};

TEST(SettingsCommandTest, ARunningCorvelDoesTheWorkAndItsAnswerIsReported) {
    RunningCopyWorld world;
    ASSERT_FALSE(world.address.isEmpty());
    // The child is given only "mine.json" and runs in the home folder, so this is the full path it
    // must work out before asking.
    const std::string file =
        (std::filesystem::path(world.home.path().toStdString()) / "mine.json").string();

    const auto exported = world.corvel({QStringLiteral("--export"), QStringLiteral("mine.json")});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out.toStdString(),
              "The running Corvel exported its settings to " + file + ".\n");

    const auto imported = world.corvel({QStringLiteral("--import=mine.json")});
    EXPECT_EQ(imported.status, 1);
    // Matches only the end of the error output, so other lines may come before the message. The
    // handler's text must arrive unchanged behind the "corvel: " prefix.
    EXPECT_TRUE(imported.err.endsWith(
        QString::fromStdString("corvel: Could not import " + file + ": It is damaged: x\n")))
        << imported.err.toStdString();

    // Asked with the full path, as the running copy has a working folder of its own.
    ASSERT_EQ(world.asked.size(), 2u);
    // Both spellings, "--export mine.json" and "--import=mine.json", must lead to the same full
    // path.
    EXPECT_EQ(world.asked[0], std::pair(SettingsOperation::exportTo, file));
    EXPECT_EQ(world.asked[1], std::pair(SettingsOperation::importFrom, file));
    EXPECT_FALSE(std::filesystem::exists(world.home.path().toStdString() + "/.config/corvel"));
}

}  // namespace
}  // namespace corvel::desktop
