#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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
    running.onReopen = [&reopened](const QtSingleInstance::Activation&) { ++reopened; };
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
    running.onReopen = [&reopened](const QtSingleInstance::Activation&) { ++reopened; };
    ASSERT_EQ(running.claim(), QtSingleInstance::Role::primary);

    // Unknown requests, a token with a space or a control character in it, and a line longer
    // than any request.
    for (const QByteArray& message :
         {QByteArrayLiteral("quit\n"), QByteArrayLiteral("reopen now\n"),
          QByteArrayLiteral("reopen xdg-activation-token=a b\n"),
          QByteArrayLiteral("reopen startup-id=a\tb\n"), QByteArrayLiteral("reopen startup-id=\n"),
          QByteArray(1000, 'x')}) {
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

// What the later start was launched with reaches the running program, to bring its window
// forward with; a start without either hands over nothing.
TEST(QtSingleInstanceTest, TheLaunchsActivationTokenOrStartupIdIsHandedOver) {
    QTemporaryDir folder;
    QtSingleInstance running(folder.path());
    std::vector<QtSingleInstance::Activation> received;
    running.onReopen = [&received](const QtSingleInstance::Activation& activation) {
        received.push_back(activation);
    };
    ASSERT_EQ(running.claim(), QtSingleInstance::Role::primary);
    const std::vector<QtSingleInstance::Activation> sent{
        {"sway-token-1f2e", ""},
        {"", "openbox-4242-xterm-0_TIME13377"},
        {},
        // Both: Wayland's token is the one a compositor asks for.
        {"kwin-token", "host-1-corvel_TIME1"},
        // Too long to be a token: the request still reopens, without it.
        {QByteArray(QtSingleInstance::longestToken + 1, 't'), ""},
    };
    for (const auto& activation : sent) {
        QtSingleInstance later(folder.path());
        EXPECT_EQ(later.claim(activation), QtSingleInstance::Role::secondary);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == sent.size(); }, patience));
    EXPECT_EQ(received[0], sent[0]);
    EXPECT_EQ(received[1], sent[1]);
    EXPECT_TRUE(received[2].empty());
    EXPECT_EQ(received[3], (QtSingleInstance::Activation{"kwin-token", ""}));
    EXPECT_TRUE(received[4].empty());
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
