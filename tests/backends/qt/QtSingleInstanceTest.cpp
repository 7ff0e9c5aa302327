#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QLocalSocket>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "backends/qt/QtSingleInstance.h"

namespace corvel {
namespace {

// Requests travel over a real local socket; the tests wait for them to arrive (bounded by a
// generous timeout), never for a duration.
constexpr int patience = 5000;  // milliseconds

TEST(QtSingleInstanceTest, ALaterStartAsksTheRunningProgramToReopenAndEnds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtSingleInstance running(folder.path());
    int reopened = 0;
    running.onReopen = [&reopened] { ++reopened; };
    ASSERT_EQ(running.claim(), QtSingleInstance::Role::primary);

    QtSingleInstance second(folder.path());
    EXPECT_EQ(second.claim(), QtSingleInstance::Role::secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened == 1; }, patience));
    QtSingleInstance third(folder.path());
    EXPECT_EQ(third.claim(), QtSingleInstance::Role::secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened == 2; }, patience));
}

TEST(QtSingleInstanceTest, AnythingButAReopenRequestIsIgnored) {
    QTemporaryDir folder;
    QtSingleInstance running(folder.path());
    int reopened = 0;
    running.onReopen = [&reopened] { ++reopened; };
    ASSERT_EQ(running.claim(), QtSingleInstance::Role::primary);

    for (const QByteArray& message :
         {QByteArrayLiteral("quit\n"), QByteArrayLiteral("reopen now\n"), QByteArray(200, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(folder.filePath("corvel.socket"));
        ASSERT_TRUE(socket.waitForConnected(patience));
        socket.write(message);
        ASSERT_TRUE(socket.waitForBytesWritten(patience));
        // The running program hangs up after a line or too many bytes.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }, patience));
    }
    EXPECT_EQ(reopened, 0);
}

TEST(QtSingleInstanceTest, TheLockOfAProgramThatDiedIsTakenOver) {
    QTemporaryDir folder;
    // A process that has ended: its id names no running program.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    QFile lock(folder.filePath("corvel.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(child) + "\ncorvel_qt_platform_tests\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(folder.filePath("corvel.socket"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    QtSingleInstance restarted(folder.path());
    EXPECT_EQ(restarted.claim(), QtSingleInstance::Role::primary);
    QtSingleInstance later(folder.path());
    EXPECT_EQ(later.claim(), QtSingleInstance::Role::secondary);
}

}  // namespace
}  // namespace corvel
