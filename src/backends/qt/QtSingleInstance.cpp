// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtSingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/Log.h"

namespace corvel {

QtSingleInstance::QtSingleInstance(QString directory) : directory_(std::move(directory)) {
    if (directory_.isEmpty()) {
        directory_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
}

QtSingleInstance::~QtSingleInstance() = default;

QtSingleInstance::Activation QtSingleInstance::fromEnvironment() {
    return {qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
}

QtSingleInstance::Role QtSingleInstance::claim() {
    const QDir dir(directory_);
    lock_ = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("corvel.lock")));
    // Only a dead holder makes a lock stale, never its age: the program runs for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return Role::primary;
    if (lock_->error() == QLockFile::LockFailedError) return Role::secondary;
    // No usable runtime folder: run without the guard rather than not at all.
    Log::line("Could not take the single-instance lock in " + directory_.toStdString());
    lock_.reset();
    return Role::primary;
}

}  // namespace corvel
