// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/KWinIntegration.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace corvel {
namespace {

// Gets Corvel's script running inside KWin over D-Bus and turns what it reports into window and
// status calls on the sink. The constructor, or a change of KWin's owner, starts a chain of
// asynchronous calls: load() unloads and then loads, and run() starts the script under the id that
// loading returned. Each answer is checked against the generation it was sent under, so a chain
// begun for one KWin stops once the owner changes.
const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptInterface = QStringLiteral("org.kde.kwin.Script");

QDBusMessage scripting(const QString& method) {
    return QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"),
                                          scriptingInterface, method);
}

}  // namespace

// The owner watcher is in place before the first load, so a restart of KWin during that load is
// noticed. The sink hears "connecting" from inside this constructor, before the caller holds the
// finished object.
KWinIntegration::KWinIntegration(QDBusConnection connection, QString scriptPath, Sink sink)
    : connection_(std::move(connection)),
      scriptPath_(std::move(scriptPath)),
      sink_(std::move(sink)) {
    auto* watcher = new QDBusServiceWatcher(kwinService, connection_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // Raised first, so that retry timers as well as answers from the previous owner no
                // longer match: with 3 in force, a late loadScript answer carrying 2 returns at
                // its check.
                ++generation_;
                running_ = false;
                // A new owner gets the full number of retries, whatever the last one used up.
                attempts_ = 0;
                kwinPresent_ = !owner.isEmpty();
                // The script that reported this window went with its KWin, so nothing would
                // correct the window if it stayed in force.
                sink_.window(std::nullopt);
                if (kwinPresent_) {
                    load();
                } else {
                    status(TrackerStatus::State::connecting,
                           UserMessage("Waiting for KWin to come back."));
                }
            });
    status(TrackerStatus::State::connecting);
    kwinPresent_ = true;  // the caller chose us because KWin is on the bus
    load();
}

KWinIntegration::~KWinIntegration() {
    // With no owner on the bus there is no script left to unload.
    if (!kwinPresent_) return;
    // Sent without waiting: the script must not outlive us, nor keep calling a gone service.
    QDBusMessage unload = scripting(QStringLiteral("unloadScript"));
    unload << QString::fromLatin1(pluginName);
    connection_.send(unload);
}

// Each step is sent from the answer to the one before, so the load cannot overtake the unload of
// the same name.
void KWinIntegration::load() {
    const unsigned generation = generation_;
    // A script of an earlier run (one that crashed) may still be loaded under our name.
    QDBusMessage unload = scripting(QStringLiteral("unloadScript"));
    unload << QString::fromLatin1(pluginName);
    QDBusMessage loadScript = scripting(QStringLiteral("loadScript"));
    loadScript << scriptPath_ << QString::fromLatin1(pluginName);
    auto* unloading = new QDBusPendingCallWatcher(connection_.asyncCall(unload), this);
    connect(
        unloading, &QDBusPendingCallWatcher::finished, this,
        [this, generation, loadScript](QDBusPendingCallWatcher* unloaded) {
            // The unload's result is not read: having had nothing to unload is as good as having
            // unloaded.
            unloaded->deleteLater();
            if (generation != generation_) return;
            auto* loading = new QDBusPendingCallWatcher(connection_.asyncCall(loadScript), this);
            connect(loading, &QDBusPendingCallWatcher::finished, this,
                    [this, generation](QDBusPendingCallWatcher* answer) {
                        const QDBusPendingReply<int> reply = *answer;
                        answer->deleteLater();
                        if (generation != generation_) return;
                        // Only an unknown object is worth waiting for; other errors go straight to
                        // failed(). The pauses are 100, 200 and so on up to 1000 ms, 5.5 s in all,
                        // and the eleventh such error in a row is reported.
                        if (reply.isError() && reply.error().type() == QDBusError::UnknownObject &&
                            attempts_ < mostAttempts) {
                            // KWin owns its name a moment before it serves /Scripting.
                            ++attempts_;
                            QTimer::singleShot(retryMs * attempts_, this, [this, generation] {
                                if (generation == generation_) load();
                            });
                        } else if (reply.isError()) {
                            failed(QStringLiteral("loadScript"), reply.error().message());
                        } else if (reply.value() < 0) {
                            // A negative id is a refusal inside a successful answer; run() would
                            // build a path such as /Scripting/Script-1 from it.
                            failed(QStringLiteral("loadScript"),
                                   QStringLiteral("KWin refused the script"));
                        } else {
                            run(reply.value(), true);
                        }
                    });
        });
}

// Any error on the first path leads to one more call with plasma6Path false, which cannot go round
// again. For id 3 the paths are /Scripting/Script3 and then /3.
void KWinIntegration::run(int id, bool plasma6Path) {
    const unsigned generation = generation_;
    const QString path =
        plasma6Path ? QStringLiteral("/Scripting/Script%1").arg(id) : QStringLiteral("/%1").arg(id);
    QDBusMessage start =
        QDBusMessage::createMethodCall(kwinService, path, scriptInterface, QStringLiteral("run"));
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(start), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation, id, plasma6Path](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<> reply = *answer;
                answer->deleteLater();
                if (generation != generation_) return;
                if (reply.isError() && plasma6Path) {
                    run(id, false);  // Plasma 5 puts the script at the root
                } else if (reply.isError()) {
                    failed(QStringLiteral("run"), reply.error().message());
                } else {
                    running_ = true;
                    attempts_ = 0;
                    status(TrackerStatus::State::tracking);
                }
            });
}

// The status goes out before the window, because the tracker drops windows that reach it while it
// is not tracking.
void KWinIntegration::reported(const QVariantMap& report) {
    // The first report can beat the answer to `run`.
    if (!running_) {
        running_ = true;
        status(TrackerStatus::State::tracking);
    }
    sink_.window(windowOf(report));
}

// Schedules nothing: the state stays unavailable until KWin's owner changes or a report comes in
// after all.
void KWinIntegration::failed(const QString& what, const QString& error) {
    status(TrackerStatus::State::unavailable,
           UserMessage("KWin did not run Corvel's script (%@: %@).",
                       {what.toStdString(), error.toStdString()}));
}

void KWinIntegration::status(TrackerStatus::State state, UserMessage reason) {
    sink_.status({TrackerStatus::Integration::kwin, state, std::move(reason), {}});
}

}  // namespace corvel
