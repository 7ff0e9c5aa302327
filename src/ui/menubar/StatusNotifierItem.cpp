// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/StatusNotifierItem.h"

#include <unistd.h>

#include <algorithm>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include "ui/menubar/StatusNotifierItemAdaptor.h"

namespace corvel {

// Puts the tray icon on the session's bus and keeps it registered with the running watcher. The
// constructor exports the object, tries for a well-known name and listens for watchers and hosts
// before asking the present watcher whether it has a host. A yes, a host's later signal or an
// error from a watcher that is there leads to sendRegistration, whose reply ends in setRegistered.
// Both asynchronous calls carry the value of watcherRound_ they began with, so an answer from
// before a change of watcher is dropped. The setters keep what the adaptor reads and signal real
// changes.
StatusNotifierItem::StatusNotifierItem(QDBusConnection connection, const QString& menuPath,
                                       QObject* parent)
    : QObject(parent), connection_(std::move(connection)), menu_(menuPath) {
    registerTrayDBusTypes();
    // No pointer is kept: the adaptor makes itself a child of this object, which deletes it.
    // ExportAdaptors below puts the adaptor's interface on the bus, not the item's own slots.
    new StatusNotifierItemAdaptor(*this);
    if (!connection_.isConnected()) return;
    exported_ = connection_.registerObject(QString::fromLatin1(objectPath), this,
                                           QDBusConnection::ExportAdaptors);
    if (!exported_) return;
    // Process 4242 asks for "org.kde.StatusNotifierItem-4242-1".
    const QString wanted = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid());
    ownsName_ = connection_.registerService(wanted);
    // Without its own name the item is known by the connection's, with its object's path.
    serviceName_ = ownsName_ ? wanted : connection_.baseService();

    auto* watcher = new QDBusServiceWatcher(
        QString::fromLatin1(watcherService), connection_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { registerWithWatcher(); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // The new round makes answers still under way stale. They return before they clear
        // registering_, so it has to be cleared here or the next registration would be held back.
        ++watcherRound_;
        registering_ = false;
        setRegistered(false);
    });
    connection_.connect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                        QString::fromLatin1(watcherInterface),
                        QStringLiteral("StatusNotifierHostRegistered"), this,
                        SLOT(hostRegistered()));
    // Covers a watcher that is already running; serviceRegistered tells of later ones.
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!exported_) return;
    if (ownsName_) connection_.unregisterService(serviceName_);
    connection_.unregisterObject(QString::fromLatin1(objectPath));
}

void StatusNotifierItem::registerWithWatcher() {
    const unsigned round = ++watcherRound_;
    registering_ = false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QString::fromLatin1(watcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // A host's signal may have led to a registration while this question was pending;
                // then there is nothing left to send.
                if (round != watcherRound_ || registered_) return;
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                // No watcher yet: it is met when it comes. One that cannot say is not kept
                // waiting for a host.
                if (reply.isError()) {
                    const QDBusError::ErrorType error = reply.error().type();
                    if (error == QDBusError::ServiceUnknown || error == QDBusError::NoReply ||
                        error == QDBusError::Disconnected)
                        return;
                    sendRegistration();
                } else if (reply.value().variant().toBool()) {
                    sendRegistration();
                }
            });
}

void StatusNotifierItem::hostRegistered() {
    // The signal comes for further hosts too, but the watcher needs to know the item once.
    if (!registered_) sendRegistration();
}

void StatusNotifierItem::sendRegistration() {
    // One registration at a time: a host's signal during a pending call adds no second one.
    if (registering_) return;
    registering_ = true;
    const unsigned round = watcherRound_;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QString::fromLatin1(watcherInterface), QStringLiteral("RegisterStatusNotifierItem"));
    // Given a name, the watcher looks for the item at the protocol's standard path; given a path,
    // it pairs it with the caller's unique name.
    call << (ownsName_ ? serviceName_ : QString::fromLatin1(objectPath));
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (round != watcherRound_) return;
                registering_ = false;
                const QDBusPendingReply<> reply = *finished;
                // After a refusal registered_ stays false, so the next host or watcher to appear
                // leads to another try.
                setRegistered(!reply.isError());
            });
}

void StatusNotifierItem::setRegistered(bool registered) {
    if (registered == registered_) return;
    registered_ = registered;
    Q_EMIT registeredChanged(registered);
}

void StatusNotifierItem::setIcon(const QString& name, const TrayImageList& pixmaps) {
    // The sizes are compared first because this form of std::equal reads the second list as far as
    // the first one goes.
    const bool samePixels =
        pixmaps.size() == pixmaps_.size() &&
        std::equal(pixmaps.begin(), pixmaps.end(), pixmaps_.begin(),
                   [](const TrayImage& a, const TrayImage& b) {
                       return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
                   });
    if (name == iconName_ && samePixels) return;
    iconName_ = name;
    pixmaps_ = pixmaps;
    Q_EMIT iconChanged();
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& description) {
    if (title == toolTipTitle_ && description == toolTipText_) return;
    toolTipTitle_ = title;
    toolTipText_ = description;
    Q_EMIT toolTipChanged();
}

TrayToolTip StatusNotifierItem::toolTip() const {
    // The protocol's tooltip begins with an icon name and pixmaps; both stay empty, leaving title
    // and text.
    return {{}, {}, toolTipTitle_, toolTipText_};
}

}  // namespace corvel
