// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/GnomeShellIntegration.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace corvel {
namespace {

const QString shellService = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
const QString extensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");

// The Shell's ExtensionState values.
enum ExtensionState { enabled = 1, disabled = 2, error = 3, outOfDate = 4, initialized = 6 };

TrackerStatus gnomeStatus(TrackerStatus::State state, UserMessage reason = {},
                          std::string command = {}) {
    return {TrackerStatus::Integration::gnomeShell, state, std::move(reason), std::move(command)};
}

}  // namespace

QString GnomeShellIntegration::uuidFor(const QString& shellVersion) {
    bool isNumber = false;
    const int major = shellVersion.section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    return QString::fromLatin1(isNumber && major < 45 ? legacyUuid : moduleUuid);
}

TrackerStatus GnomeShellIntegration::statusFor(const QString& uuid, const QVariantMap& info) {
    if (info.isEmpty()) {
        return gnomeStatus(TrackerStatus::State::extensionMissing,
                           UserMessage("GNOME Shell has not found Corvel's extension. Log out "
                                       "and back in after installing Corvel."));
    }
    bool isNumber = false;
    const int state = static_cast<int>(info.value(QStringLiteral("state")).toDouble(&isNumber));
    switch (isNumber ? state : 0) {
        case enabled:
            return gnomeStatus(TrackerStatus::State::tracking);
        case disabled:
        case initialized:
            return gnomeStatus(TrackerStatus::State::extensionDisabled,
                               UserMessage("Corvel's GNOME Shell extension is not enabled."),
                               "gnome-extensions enable " + uuid.toStdString());
        case outOfDate:
            return gnomeStatus(TrackerStatus::State::extensionFailed,
                               UserMessage("This version of GNOME Shell does not run Corvel's "
                                           "extension."));
        case error:
        default: {
            const QString why = info.value(QStringLiteral("error")).toString();
            return gnomeStatus(
                TrackerStatus::State::extensionFailed,
                UserMessage("GNOME Shell could not run Corvel's extension: %@",
                            {why.isEmpty() ? std::string("unknown error") : why.toStdString()}));
        }
    }
}

GnomeShellIntegration::GnomeShellIntegration(QDBusConnection connection, Sink sink)
    : connection_(std::move(connection)), sink_(std::move(sink)) {
    auto* watcher = new QDBusServiceWatcher(shellService, connection_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                ++generation_;
                enabled_ = false;
                held_.reset();
                sink_.window(std::nullopt);
                if (owner.isEmpty()) {
                    sink_.status(gnomeStatus(TrackerStatus::State::connecting,
                                             UserMessage("Waiting for GNOME Shell to come back.")));
                } else {
                    shellAppeared();
                }
            });
    connection_.connect(shellService, shellPath, extensionsInterface,
                        QStringLiteral("ExtensionStateChanged"), this,
                        SLOT(extensionStateChanged(QString, QVariantMap)));
    shellAppeared();
}

void GnomeShellIntegration::shellAppeared() {
    sink_.status(gnomeStatus(TrackerStatus::State::connecting));
    const unsigned generation = generation_;
    QDBusMessage version = QDBusMessage::createMethodCall(
        shellService, shellPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    version << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(version), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<QDBusVariant> reply = *answer;
                answer->deleteLater();
                if (generation != generation_) return;
                uuid_ = uuidFor(reply.isError() ? QString() : reply.value().variant().toString());
                askState();
            });
}

void GnomeShellIntegration::askState() {
    const unsigned generation = generation_;
    QDBusMessage info = QDBusMessage::createMethodCall(shellService, shellPath, extensionsInterface,
                                                       QStringLiteral("GetExtensionInfo"));
    info << uuid_;
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(info), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<QVariantMap> reply = *answer;
                answer->deleteLater();
                if (generation != generation_) return;
                if (reply.isError()) {
                    sink_.status(gnomeStatus(
                        TrackerStatus::State::unavailable,
                        UserMessage("GNOME Shell did not say whether Corvel's extension runs: %@",
                                    {reply.error().message().toStdString()})));
                    return;
                }
                stateChanged(reply.value());
            });
}

void GnomeShellIntegration::extensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid == uuid_) stateChanged(info);
}

void GnomeShellIntegration::stateChanged(const QVariantMap& info) {
    const TrackerStatus status = statusFor(uuid_, info);
    const bool wasEnabled = enabled_;
    enabled_ = status.tracking();
    if (wasEnabled && !enabled_) sink_.window(std::nullopt);
    sink_.status(status);
    if (enabled_ && held_) sink_.window(windowOf(*held_));
    held_.reset();
}

void GnomeShellIntegration::reported(const QVariantMap& report) {
    // Until the Shell says the extension is on, a report is kept, not applied: it may come from
    // an extension being turned off, or beat the answer about its state.
    if (!enabled_) {
        held_ = report;
        return;
    }
    sink_.window(windowOf(report));
}

}  // namespace corvel
