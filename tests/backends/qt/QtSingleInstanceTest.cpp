// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "backends/qt/QtSingleInstance.h"

namespace corvel {
namespace {

// Checks that one claimant per folder becomes primary and later ones secondary, until the primary
// is destroyed or its process has died. Each test uses its own temporary folder, so the claims
// meet only through the lock inside it.
TEST(QtSingleInstanceTest, ALaterStartFindsTheLockTakenUntilTheRunningProgramEnds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto running = std::make_unique<QtSingleInstance>(folder.path());
    ASSERT_EQ(running->claim(), QtSingleInstance::Role::primary);
    QtSingleInstance second(folder.path());
    EXPECT_EQ(second.claim(), QtSingleInstance::Role::secondary);
    running.reset();
    QtSingleInstance next(folder.path());
    EXPECT_EQ(next.claim(), QtSingleInstance::Role::primary);
}

TEST(QtSingleInstanceTest, TheLockOfAProgramThatDiedIsTakenOver) {
    QTemporaryDir folder;
    // A process that has ended: its id names no running program.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Reaping the child frees its process id. Left as a zombie it would still count as an existing
    // process, and the lock written below would not look abandoned.
    waitpid(child, nullptr, 0);
    QFile lock(folder.filePath("corvel.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(child) + "\ncorvel_qt_platform_tests\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    QtSingleInstance restarted(folder.path());
    EXPECT_EQ(restarted.claim(), QtSingleInstance::Role::primary);
    QtSingleInstance later(folder.path());
    EXPECT_EQ(later.claim(), QtSingleInstance::Role::secondary);
}

}  // namespace
}  // namespace corvel
