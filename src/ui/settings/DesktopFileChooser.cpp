// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DesktopFileChooser.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QUrl>

namespace corvel {

namespace {

// The portal's file filters, a(sa(us)): named lists of (kind, pattern), kind 0 a glob.
struct PortalFilterRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;
};

// Writes the struct as D-Bus type (us). The field order is the wire format, so the reading
// operator below has to take the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilterRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilterRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
// Nests the operator above: streaming `rules` writes an array of (us), which makes the whole
// filter (sa(us)).
QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}

// The last part of a request's path: our unique name without its colon, dots as underscores.
QString senderPart(const QDBusConnection& bus) {
    // For example, the bus name ":1.42" becomes "1_42".
    QString name = bus.baseService();
    if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

}  // namespace

}  // namespace corvel

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace closes above and opens again below.
Q_DECLARE_METATYPE(corvel::PortalFilterRule)
Q_DECLARE_METATYPE(corvel::PortalFilter)

namespace corvel {

// A null `fallback` is replaced here, so `fallback_` is set from the start and fallBack() can use
// it without a check.
DesktopFileChooser::DesktopFileChooser(QDBusConnection bus, std::unique_ptr<FileChooser> fallback)
    : bus_(std::move(bus)),
      fallback_(fallback ? std::move(fallback) : std::make_unique<QtFileDialogChooser>()) {
    // Qt D-Bus finds the streaming operators of a value inside a QVariant by its registered type.
    // The filters travel in the options map, so without these calls they could not be sent; the
    // list types need their own registration beside their elements.
    qDBusRegisterMetaType<PortalFilterRule>();
    qDBusRegisterMetaType<QList<PortalFilterRule>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

// A question still open is not answered here; its callback goes unused.
DesktopFileChooser::~DesktopFileChooser() {
    stopListening();
}

// `asked_` doubles as the busy mark: while it is set, a second request gets nothing at once and
// the open one goes on undisturbed. Both members are filled before either path starts, because
// fallBack() reads `asked_` and answer() takes the callback from `chosen_`.
void DesktopFileChooser::choose(const Request& request, Chosen chosen) {
    if (asked_) {
        if (chosen) chosen(std::nullopt);
        return;
    }
    asked_ = request;
    chosen_ = std::move(chosen);
    if (portalRuns()) {
        askPortal(request);
    } else {
        fallBack();
    }
}

// Running now, or started by the bus at the first call (the portal is usually activated so).
bool DesktopFileChooser::portalRuns() const {
    if (!bus_.isConnected()) return false;
    QDBusConnectionInterface* names = bus_.interface();
    if (names == nullptr) return false;
    const QString service = QString::fromLatin1(portalService);
    // Both queries wait for the bus; a failed one yields false or an empty list, which counts as
    // no portal and leads to the fallback.
    if (names->isServiceRegistered(service).value()) return true;
    return names->activatableServiceNames().value().contains(service);
}

void DesktopFileChooser::askPortal(const Request& request) {
    // The counter gives each request a path of its own. With the bus name ":1.42" the first one
    // listens on /org/freedesktop/portal/desktop/request/1_42/corvel1.
    const QString token = QStringLiteral("corvel%1").arg(++tokens_);
    listenOn(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                 .arg(senderPart(bus_), token));

    QVariantMap options{{QStringLiteral("handle_token"), token}, {QStringLiteral("modal"), true}};
    // Empty texts are left out of the options rather than sent, so the portal uses its own
    // defaults for them.
    if (!request.acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), request.acceptLabel);
    if (!request.pattern.isEmpty()) {
        // With the name "Corvel settings" and the pattern "*.json" this is ("Corvel settings",
        // [(0, "*.json")]), offered as the only filter and also preselected.
        const PortalFilter filter{request.filterName, {PortalFilterRule{0, request.pattern}}};
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter>{filter}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    const bool save = request.mode == Mode::save;
    if (save && !request.suggestedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
        QString::fromLatin1(portalInterface),
        save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    // No parent window: a Wayland one would have to be exported first.
    call << QString() << request.title << options;

    // The watcher is a child of the chooser and the connection has the chooser as its context, so
    // a reply that comes after its destruction never runs the lambda.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                // Deleted later, not now, because the watcher is still emitting this signal.
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                // The Response signal may have been handled before this reply; the question is
                // then closed, and listening or falling back again would be wrong.
                if (!asked_) return;
                if (reply.isError()) {
                    // A portal that cannot show its chooser: Qt's dialog asks instead.
                    stopListening();
                    fallBack();
                    return;
                }
                // A portal older than the token option names the request itself.
                if (reply.value().path() != requestPath_) listenOn(reply.value().path());
            });
}

// Keeps at most one subscription: the previous path is dropped before the new one is stored, since
// stopListening() knows only the path in `requestPath_`.
void DesktopFileChooser::listenOn(const QString& path) {
    stopListening();
    requestPath_ = path;
    bus_.connect(QString::fromLatin1(portalService), path, QString::fromLatin1(requestInterface),
                 QStringLiteral("Response"), this, SLOT(portalResponded(uint, QVariantMap)));
}

void DesktopFileChooser::stopListening() {
    // An empty path means nothing is subscribed, so repeated calls do no harm.
    if (requestPath_.isEmpty()) return;
    // The arguments have to match those of the connect in listenOn(), or the subscription would
    // stay.
    bus_.disconnect(QString::fromLatin1(portalService), requestPath_,
                    QString::fromLatin1(requestInterface), QStringLiteral("Response"), this,
                    SLOT(portalResponded(uint, QVariantMap)));
    requestPath_.clear();
}

void DesktopFileChooser::portalResponded(uint response, const QVariantMap& results) {
    // A request answers once, so its path is released before the result is read.
    stopListening();
    // 0: chosen; 1: cancelled; 2: ended otherwise.
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (response != 0 || uris.isEmpty()) {
        answer(std::nullopt);
        return;
    }
    const QUrl url(uris.first());
    answer(url.isLocalFile() ? std::optional<QString>(url.toLocalFile()) : std::nullopt);
}

// Needs an open question, as `asked_` is read unchecked. The answer may come much later, so the
// callback holds a guarded pointer and does nothing once the chooser is gone.
void DesktopFileChooser::fallBack() {
    QPointer<DesktopFileChooser> self(this);
    fallback_->choose(*asked_, [self](std::optional<QString> path) {
        if (self) self->answer(std::move(path));
    });
}

void DesktopFileChooser::answer(std::optional<QString> path) {
    // The callback is moved out and the state cleared before it is called, so that it can ask the
    // next question from inside without being refused as busy.
    Chosen chosen = std::move(chosen_);
    // A moved-from std::function has an unspecified value, hence the explicit reset.
    chosen_ = nullptr;
    asked_.reset();
    if (chosen) chosen(std::move(path));
}

QtFileDialogChooser::~QtFileDialogChooser() {
    // The guarded pointer is null once the dialog has deleted itself, and deleting null does
    // nothing.
    delete dialog_;
}

void QtFileDialogChooser::choose(const Request& request, Chosen chosen) {
    // `dialog_` empties itself when the closed dialog is destroyed, which lets the next question
    // through.
    if (dialog_) {
        if (chosen) chosen(std::nullopt);
        return;
    }
    const bool save = request.mode == Mode::save;
    auto* dialog = new QFileDialog(nullptr, request.title, QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening insists on a file that does.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.pattern.isEmpty())
        dialog->setNameFilter(request.filterName + QStringLiteral(" (") + request.pattern +
                              QLatin1Char(')'));
    if (!request.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (save) {
        // A name typed without an extension gets this one: "backup" becomes "backup.json".
        dialog->setDefaultSuffix(QStringLiteral("json"));
        if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
    }
    dialog_ = dialog;
    // Emitted for accepting and for rejecting alike, so one handler covers both. The callback
    // lives in the connection, not in the chooser.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, chosen = std::move(chosen)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (!chosen) return;
                         if (result == QDialog::Accepted && !files.isEmpty()) {
                             chosen(files.first());
                         } else {
                             chosen(std::nullopt);
                         }
                     });
    // Returns at once, unlike exec(); the answer arrives through the handler above.
    dialog->open();
}

}  // namespace corvel
