// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/SessionBusClient.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

namespace corvel {
namespace {

// Asks a running Corvel over the session bus to come forward, to switch on or off, or to tell its
// state. A request first checks the connection, then sends a blocking call through call() and
// hands the reply to outcome(), which makes a Status of it. Only activate() repeats its call,
// while the other side is still starting. failure_ describes the latest request alone, so it has
// to be read before the next one.
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The bus itself answers with these errors when the name has no owner, so no Corvel has seen the
// call.
bool nobodyHoldsTheName(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// A Corvel that holds its lock but has not taken its name yet, or not yet launched.
bool starting(const QDBusMessage& reply) {
    return nobodyHoldsTheName(reply) ||
           reply.errorName() == QString::fromLatin1(SessionBusService::notReadyError);
}

}  // namespace

SessionBusClient::SessionBusClient(QDBusConnection connection)
    : connection_(std::move(connection)) {}

// A timeout comes back as an error message too, so callers need no separate check for it. Qt goes
// on delivering events during the wait, so other code on this thread may run before this returns.
QDBusMessage SessionBusClient::call(const QString& interface, const QString& method,
                                    const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(SessionBusService::serviceName),
        QString::fromLatin1(SessionBusService::objectPath), interface, method);
    message.setArguments(args);
    // Nothing starts Corvel for a call: it answers when it runs, or not at all.
    message.setAutoStartService(false);
    // Answers are awaited on a loop of its own, so a service on this very thread still answers.
    return connection_.call(message, QDBus::BlockWithGui, timeout);
}

// A reply that is no error clears the failure of an earlier request. notReadyError counts as
// "other", since a Corvel that answers is running. An error without text is described by its name.
Status SessionBusClient::outcome(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) {
        failure_ = Failure::none;
        return Status::success();
    }
    failure_ = nobodyHoldsTheName(reply) ? Failure::notRunning : Failure::other;
    return Status::failure(reply.errorMessage().isEmpty() ? reply.errorName().toStdString()
                                                          : reply.errorMessage().toStdString());
}

// waitForName is in milliseconds and limits when another call may start; a call already sent can
// last until its own timeout. With 0 there is exactly one call.
Status SessionBusClient::activate(const SessionBusService::Activation& activation,
                                  int waitForName) {
    // Not "notRunning": without a bus nothing is known about whether Corvel runs.
    if (!connection_.isConnected()) {
        failure_ = Failure::other;
        return Status::failure("no session bus");
    }
    QVariantMap platformData;
    // Empty values are left out, so the receiver sees an absent key and not an empty token.
    if (!activation.xdgActivationToken.isEmpty())
        platformData.insert(QStringLiteral("activation-token"),
                            QString::fromUtf8(activation.xdgActivationToken));
    if (!activation.startupId.isEmpty())
        platformData.insert(QStringLiteral("desktop-startup-id"),
                            QString::fromUtf8(activation.startupId));
    const QString interface = QString::fromLatin1(SessionBusService::interfaceName);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QDBusMessage reply = call(interface, QStringLiteral("Activate"), {platformData});
        // A Corvel that is starting is asked again shortly.
        if (!starting(reply) || waited.elapsed() >= waitForName) return outcome(reply);
        // With waitForName 120 and immediate answers, calls go out at about 0, 50, 100 and 150 ms,
        // and the fourth answer is returned whatever it says.
        QThread::msleep(50);
    }
}

Status SessionBusClient::setEnabled(bool enabled) {
    if (!connection_.isConnected()) {
        failure_ = Failure::other;
        return Status::failure("no session bus");
    }
    // The standard Set method takes its value as a variant; a bare bool would be sent with another
    // signature, hence the QDBusVariant.
    return outcome(call(propertiesInterface, QStringLiteral("Set"),
                        {QString::fromLatin1(SessionBusService::interfaceName),
                         QStringLiteral("Enabled"), QVariant::fromValue(QDBusVariant(enabled))}));
}

// One method call, not state() followed by setEnabled(), between which another client could turn
// the switch.
Status SessionBusClient::toggle() {
    if (!connection_.isConnected()) {
        failure_ = Failure::other;
        return Status::failure("no session bus");
    }
    return outcome(
        call(QString::fromLatin1(SessionBusService::interfaceName), QStringLiteral("Toggle"), {}));
}

Result<SessionBusClient::State> SessionBusClient::state() {
    if (!connection_.isConnected()) {
        failure_ = Failure::other;
        return Result<State>::failure("no session bus");
    }
    const QDBusMessage reply = call(propertiesInterface, QStringLiteral("GetAll"),
                                    {QString::fromLatin1(SessionBusService::interfaceName)});
    // Checked before the arguments are read, since those of an error reply hold no property map.
    if (const Status failed = outcome(reply); !failed.ok())
        return Result<State>::failure(failed.error);
    // The map arrives as a QDBusArgument still to be unpacked, which the stream operator does.
    QVariantMap properties;
    if (!reply.arguments().isEmpty())
        reply.arguments().constFirst().value<QDBusArgument>() >> properties;
    State state;
    // A property missing from the answer reads as false or as an empty string, not as a failure.
    state.enabled = properties.value(QStringLiteral("Enabled")).toBool();
    state.applicationInForce = properties.value(QStringLiteral("ApplicationInForce")).toString();
    state.applicationFullScreen =
        properties.value(QStringLiteral("ApplicationFullScreen")).toBool();
    state.profileInForce = properties.value(QStringLiteral("ProfileInForce")).toString();
    state.pauseReason = properties.value(QStringLiteral("PauseReason")).toString();
    return Result<State>::success(std::move(state));
}

}  // namespace corvel
