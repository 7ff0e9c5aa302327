// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/SessionBusService.h"

#include <algorithm>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "backends/session/SessionBusAdaptor.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// Carries calls from the session bus into the program and the program's state back out. The
// adaptor's slots run inside a bus call and pass straight on to the service, which hands requests
// to the ControlRequests handler, while reports and file transfers are marked as delayed and
// answered by hand. A report is judged by its sender: until the owners of both desktop names are
// in owners_ it waits in waiting_, then handle() compares, answers and passes it on. In the other
// direction the setters store a value and call announce(), which stays silent until start() has
// exported the object.
constexpr std::size_t mostWaiting = 32;  // reports held while the owners are looked up
constexpr unsigned doNotQueue = 4;       // RequestName: fail rather than wait for the name

}  // namespace

SessionBusAdaptor::SessionBusAdaptor(SessionBusService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString SessionBusAdaptor::applicationInForce() const {
    return service_.applicationInForce();
}

bool SessionBusAdaptor::applicationFullScreen() const {
    return service_.applicationFullScreen();
}

bool SessionBusAdaptor::enabled() const {
    return service_.enabled();
}

// A write to the property is passed on as a request. enabled_ keeps its value until the program
// calls the service's own setEnabled(), so a read straight after the write may still give the old
// one.
void SessionBusAdaptor::setEnabled(bool enabled) {
    service_.requestEnabled(enabled);
}

QString SessionBusAdaptor::profileInForce() const {
    return service_.profileInForce();
}

QString SessionBusAdaptor::pauseReason() const {
    return service_.pauseReason();
}

// The slot returns nothing, yet that does not answer the caller: receiveReport() marks the reply
// as delayed, and it may be sent long after this slot has returned.
void SessionBusAdaptor::ReportApplication(const QVariantMap& report) {
    service_.receiveReport(report);
}

void SessionBusAdaptor::Toggle() {
    service_.requestToggle();
}

void SessionBusAdaptor::ShowSettings(const QString& page) {
    service_.requestSettings(page);
}

void SessionBusAdaptor::ShowQuickControls() {
    service_.requestQuickControls();
}

void SessionBusAdaptor::Activate(const QVariantMap& platformData) {
    service_.requestActivation(platformData);
}

void SessionBusAdaptor::Export(const QString& path) {
    service_.receiveTransfer(SessionBusService::Transfer::exportTo, path);
}

void SessionBusAdaptor::Import(const QString& path) {
    service_.receiveTransfer(SessionBusService::Transfer::importFrom, path);
}

SessionBusService::SessionBusService(QDBusConnection connection)
    : connection_(std::move(connection)) {}

// Only an object this service registered is taken off the bus. After a failed start() the path may
// belong to another object on the same connection, which must stay.
SessionBusService::~SessionBusService() {
    if (started_) connection_.unregisterObject(QString::fromLatin1(objectPath));
}

Status SessionBusService::start() {
    if (!connection_.isConnected())
        return Status::failure("no session bus: " +
                               connection_.lastError().message().toStdString());
    // The adaptor is a child of this object, and registerObject() exports the adaptors of the
    // object it is given by default. It is created first so that the interface is there from the
    // moment the path is.
    adaptor_ = new SessionBusAdaptor(*this);
    if (!connection_.registerObject(QString::fromLatin1(objectPath), this))
        return Status::failure("the object " + std::string(objectPath) + " is taken");
    // From here on announce() sends signals and the destructor unregisters the path. Values set
    // earlier were stored without a signal, and readers get them through the properties.
    started_ = true;

    // Owners are followed from the bus's own announcements, so a report is checked without
    // asking the bus each time.
    auto* watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(connection_);
    // Owner changes cover a name that appears, one that vanishes and one that passes to another
    // process, so a restarted desktop shell is recognised by its new unique name.
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    // The watch tells of changes only, so the present owner of each name is asked for as well.
    // These two names are the two entries that ownerChanged() and receiveReport() count; a third
    // name here needs both counts raised.
    for (const char* name : {kwinName, gnomeShellName}) {
        watcher->addWatchedService(QString::fromLatin1(name));
        lookUpOwner(QString::fromLatin1(name));
    }
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString&, const QString& owner) {
                ownerChanged(name, owner);
            });

    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QString::fromLatin1(serviceName) << doNotQueue;
    // The name is asked for without blocking, so start() returns success before the answer is in.
    // A refusal costs the name alone: the object stays exported and the program runs on.
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(request), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<unsigned> reply = *answer;
        // The watcher is the sender of the signal being handled, so it is deleted on a later turn
        // of the event loop and not here.
        answer->deleteLater();
        // 1: the name is ours; 4: we already had it.
        if (reply.isError() || (reply.value() != 1 && reply.value() != 4)) {
            Log::line(std::string("Another program holds ") + serviceName +
                      " on the session bus: Corvel cannot be controlled over it.");
        }
    });
    return Status::success();
}

// Asks the bus who owns a name now and feeds the answer into ownerChanged(), the same way an
// announcement goes.
void SessionBusService::lookUpOwner(const QString& name) {
    auto* call = new QDBusPendingCallWatcher(
        connection_.interface()->asyncCall(QStringLiteral("GetNameOwner"), name), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, name](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<QString> reply = *answer;
                answer->deleteLater();
                // An announcement that came meanwhile is newer than this answer.
                if (owners_.contains(name)) return;
                // The bus answers with an error when nobody owns the name. That is stored as an
                // empty owner, which still counts as known; without it, a session running only one
                // of the two desktops would keep its reports waiting for good.
                ownerChanged(name, reply.isError() ? QString() : reply.value());
            });
}

// Records the owner and, once both names have an entry, answers the waiting reports in the order
// they came. With KWin known and GNOME Shell not yet, the size is 1 and everything keeps waiting;
// the second entry, even an empty one, makes it 2 and empties the queue.
void SessionBusService::ownerChanged(const QString& name, const QString& owner) {
    owners_[name] = owner;
    if (owners_.size() < 2) return;
    while (!waiting_.empty()) {
        // The report is moved out and removed before it is handled, because handle() runs the
        // program's handler and the queue must already be consistent by then.
        auto [message, report] = std::move(waiting_.front());
        waiting_.pop_front();
        handle(message, report);
    }
}

void SessionBusService::receiveReport(const QVariantMap& report) {
    // The call being handled belongs to the registered object, which answers it itself.
    setDelayedReply(true);
    // The message is kept by value, since the context it comes from is valid only during this call
    // while the answer may go out later.
    const QDBusMessage message = QDBusContext::message();
    if (owners_.size() < 2) {
        // The queue is bounded, as anyone on the bus can call this before the owners are known.
        // With 32 reports waiting, the next one is answered with LimitsExceeded at once and not
        // stored.
        if (waiting_.size() < mostWaiting) {
            waiting_.emplace_back(message, report);
        } else {
            connection_.send(message.createErrorReply(QDBusError::LimitsExceeded,
                                                      QStringLiteral("Too many reports at once")));
        }
        return;
    }
    handle(message, report);
}

// Decides by the sender's unique name, which the bus itself fills in, and not by anything the
// report says. Runs once both owners are known, either within the call or from the queue.
void SessionBusService::handle(const QDBusMessage& message, const QVariantMap& report) {
    const QString sender = message.service();
    std::optional<Reporter> reporter;
    // An empty owner means that nobody holds the name, so an empty sender must not be compared
    // with it: the two would match and let the report through.
    if (!sender.isEmpty() && owners_[QString::fromLatin1(kwinName)] == sender) {
        reporter = Reporter::kwin;
    } else if (!sender.isEmpty() && owners_[QString::fromLatin1(gnomeShellName)] == sender) {
        reporter = Reporter::gnomeShell;
    }
    if (!reporter) {
        connection_.send(message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("Only the desktop's own process may report the application in use")));
        return;
    }
    // The caller is answered before the handler runs, so it does not wait for the program to act
    // on the report, and learns only that it was accepted.
    connection_.send(message.createReply());
    if (reportHandler_) reportHandler_(*reporter, report);
}

ControlRequests* SessionBusService::requests() {
    // Without a bus call there is nobody to send the error to, and the null result alone tells the
    // method that called.
    if (!requests_ && calledFromDBus()) {
        sendErrorReply(QString::fromLatin1(notReadyError),
                       QStringLiteral("Corvel is still starting"));
    }
    return requests_;
}

void SessionBusService::requestEnabled(bool enabled) {
    if (ControlRequests* handler = requests()) handler->setEnabled(enabled);
}

void SessionBusService::requestToggle() {
    if (ControlRequests* handler = requests()) handler->toggle();
}

void SessionBusService::requestSettings(const QString& page) {
    ControlRequests* handler = requests();
    if (!handler) return;
    // The handler says whether it knows the page. An unknown one becomes an InvalidArgs error for
    // a caller on the bus.
    if (!handler->showSettings(page.toStdString()) && calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Corvel's settings have no page \"%1\"").arg(page));
    }
}

void SessionBusService::requestQuickControls() {
    if (ControlRequests* handler = requests()) handler->showQuickControls();
}

void SessionBusService::requestActivation(const QVariantMap& platformData) {
    // Tokens and startup ids are printable text without spaces; anything else is dropped, as
    // is anything that is no string.
    const auto token = [&platformData](const char* key) {
        const QVariant value = platformData.value(QString::fromLatin1(key));
        if (value.metaType().id() != QMetaType::QString) return QByteArray();
        const QByteArray text = value.toString().toUtf8();
        // The length is counted in UTF-8 bytes, and 512 still passes. Each character must lie
        // between '!' and '~': a space or a line break fails the lower bound, and the bytes of a
        // non-ASCII letter fail one of the two, whether char is signed or not.
        const bool plain =
            !text.isEmpty() && text.size() <= longestToken &&
            std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
        return plain ? text : QByteArray();
    };
    const Activation activation{token("activation-token"), token("desktop-startup-id")};
    // The window comes forward once the program runs (its requests are answered).
    if (!requests()) return;
    if (activateHandler_) {
        // The handler also runs when both tokens were dropped and is then given empty ones, so a
        // bad token does not stop the window from being asked for.
        activateHandler_(activation);
    } else {
        (void)requests_->showSettings("general");
    }
}

// An unchanged value returns early, here and in the other setters, so that listeners hear of real
// changes only. enabled_ starts as false: a first setEnabled(false) sends nothing, a first
// setEnabled(true) is announced.
void SessionBusService::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    announce(QStringLiteral("Enabled"), enabled);
}

void SessionBusService::setProfileInForce(const std::string& name) {
    const QString value = QString::fromStdString(name);
    if (value == profileInForce_) return;
    profileInForce_ = value;
    announce(QStringLiteral("ProfileInForce"), value);
}

void SessionBusService::setPauseReason(const std::string& reason) {
    const QString value = QString::fromStdString(reason);
    if (value == pauseReason_) return;
    pauseReason_ = value;
    announce(QStringLiteral("PauseReason"), value);
}

void SessionBusService::receiveTransfer(Transfer transfer, const QString& path) {
    // From here the reply is sent by hand, so each way out of this method must send exactly one:
    // refuse() followed by return, or the plain reply at the end. A path without either would
    // leave the caller waiting until its timeout.
    setDelayedReply(true);
    const QDBusMessage message = QDBusContext::message();
    const auto refuse = [&](const std::string& reason) {
        connection_.send(message.createErrorReply(QString::fromLatin1(failedError),
                                                  QString::fromStdString(reason)));
    };
    // The program's working folder is nobody's business: a relative path would land there.
    if (!path.startsWith(QLatin1Char('/'))) {
        refuse("The file must be given with its full path, not \"" + path.toStdString() + "\".");
        return;
    }
    if (!transferHandler_) {
        refuse("Corvel is still starting: try again in a moment.");
        return;
    }
    // The transfer runs within the call, so the reply tells its real outcome, and the reason for a
    // failure reaches the caller as the error's text.
    const Status result = transferHandler_(transfer, path.toStdString());
    if (!result.ok()) {
        refuse(result.error);
        return;
    }
    connection_.send(message.createReply());
}

void SessionBusService::setApplicationInForce(const std::string& id) {
    const QString value = QString::fromStdString(id);
    if (value == applicationInForce_) return;
    applicationInForce_ = value;
    announce(QStringLiteral("ApplicationInForce"), value);
}

void SessionBusService::setApplicationFullScreen(bool fullScreen) {
    if (fullScreen == applicationFullScreen_) return;
    applicationFullScreen_ = fullScreen;
    announce(QStringLiteral("ApplicationFullScreen"), fullScreen);
}

void SessionBusService::announce(const QString& property, const QVariant& value) {
    if (!started_) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the changed property with its new value, and a list of
    // properties that changed without a value being given. That list is empty here, since the new
    // value is always sent along.
    signal << QString::fromLatin1(interfaceName) << QVariantMap{{property, value}} << QStringList();
    connection_.send(signal);
}

}  // namespace corvel
