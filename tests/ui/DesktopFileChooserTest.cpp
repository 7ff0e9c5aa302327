// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's file chooser against a portal of the test's own on a private session bus: what
// it asks the portal, what it makes of the answers, and Qt's dialog where no portal answers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>

#include "ui/settings/DesktopFileChooser.h"
#include "ui/sim/ScriptedFileChooser.h"

namespace corvel {
namespace {

// A dbus-daemon of the test's own, ended with the test.
class PrivateSessionBus {
  public:
    // Waits up to ten seconds for the first line the daemon prints: --print-address=1 makes it
    // write its address to standard output once it listens. The line ends in a newline, which
    // trimmed() removes, since the address is handed to connectToBus as it is. With no output in
    // time, address_ stays empty.
    PrivateSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    // kill() only sends the signal, so the wait is what lets the process really end before
    // QProcess is destroyed.
    ~PrivateSessionBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    // Qt keeps connections by name for the whole process, and asking again for a name still in use
    // returns the old connection. Whoever connects must therefore give the name back with
    // disconnectFromBus, as ~ChooserWorld does.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address_, name);
    }

  private:
    QProcess daemon_;
    QString address_;
};

// The portal's file chooser: keeps what it was asked, answers the call with the request path
// its caller expects and then the request's Response with the scripted outcome.
class FakePortal final : public QDBusVirtualObject {
  public:
    struct Asked {
        QString method;
        QString title;
        QVariantMap options;
    };

    explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }
    // Each call on the portal's interface is recorded before failCalls is looked at, so a refused
    // call counts in asked too. Returning false tells Qt that the message was not handled here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(DesktopFileChooser::portalInterface)) return false;
        const QList<QVariant> arguments = message.arguments();
        // The map arrives still marshalled, so it needs qdbus_cast rather than a plain toMap().
        // value(2) gives an invalid variant when there are too few arguments, and the options are
        // then empty.
        QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(2));
        asked.push_back({message.member(), arguments.value(1).toString(), options});
        if (failCalls) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no chooser")));
            return true;
        }
        // The request path holds the caller's unique name without its colon and with dots as
        // underscores: ":1.5" with the token "abc" becomes ".../request/1_5/abc".
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // The reply must leave before the signal: both go out on the same connection, so the
        // caller learns the request path before the outcome comes.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage response = QDBusMessage::createSignal(
            path, QString::fromLatin1(DesktopFileChooser::requestInterface),
            QStringLiteral("Response"));
        // The URIs are sent whatever the code is, so a cancel can carry a file too.
        response << response_ << QVariantMap{{QStringLiteral("uris"), uris}};
        bus_.send(response);
        return true;
    }

    std::vector<Asked> asked;
    // The portal's outcome code: 0 for a choice made, 1 for a cancel by the user.
    uint response_ = 0;
    QStringList uris;
    bool failCalls = false;

  private:
    QDBusConnection bus_;
};

// The order of the members matters: the connections need the daemon's address, and the portal
// needs its connection. Both sides live in the test's own thread and talk through the daemon.
struct ChooserWorld {
    PrivateSessionBus bus;
    QDBusConnection portalSide = bus.connect(QStringLiteral("portal"));
    QDBusConnection programSide = bus.connect(QStringLiteral("program"));
    FakePortal portal{portalSide};
    ScriptedFileChooser* dialog = nullptr;  // stands in for Qt's dialog
    std::unique_ptr<DesktopFileChooser> chooser;

    // Without a portal the bus still runs and both connections are open, but nobody owns the
    // portal's service name.
    explicit ChooserWorld(bool withPortal = true) {
        if (withPortal) {
            // The object is registered before the name, so a caller that sees the service also
            // finds something answering at its path.
            portalSide.registerVirtualObject(QString::fromLatin1(DesktopFileChooser::portalPath),
                                             &portal);
            portalSide.registerService(QString::fromLatin1(DesktopFileChooser::portalService));
        }
        auto fallback = std::make_unique<ScriptedFileChooser>();
        // Only a borrowed pointer: the chooser owns the dialog from the move below, and the
        // pointer is dead once the chooser is reset.
        dialog = fallback.get();
        chooser = std::make_unique<DesktopFileChooser>(programSide, std::move(fallback));
    }
    // The chooser goes first, while its connection is still open. Both names are then released, or
    // the next world in this process would get connections to a daemon that has ended.
    ~ChooserWorld() {
        chooser.reset();
        portalSide.unregisterObject(QString::fromLatin1(DesktopFileChooser::portalPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    // Asks, and waits (a bounded while) for the answer to come over the bus.
    std::optional<std::optional<QString>> ask(const FileChooser::Request& request) {
        // The outer optional says whether an answer came at all, the inner one whether it holds a
        // file. A cancel gives a filled outer and an empty inner; running out of time leaves the
        // outer empty.
        std::optional<std::optional<QString>> answer;
        chooser->choose(request, [&answer](std::optional<QString> path) { answer = path; });
        const QDeadlineTimer deadline(10000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return answer;
    }
};

const FileChooser::Request exportRequest{FileChooser::Mode::save, "Export settings", "Export",
                                         "corvel-settings.json",  "Corvel settings", "*.json"};

TEST(DesktopFileChooserTest, AsksThePortalAndTakesTheFileItChose) {
    ChooserWorld world;
    ASSERT_TRUE(world.programSide.isConnected());
    // The URI is percent-encoded, and the expected path below has a real space where it has %20.
    world.portal.uris = {QStringLiteral("file:///home/ana/Documents/corvel%20settings.json")};
    const auto answer = world.ask(exportRequest);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QStringLiteral("/home/ana/Documents/corvel settings.json"));

    ASSERT_EQ(world.portal.asked.size(), 1u);
    // A reference into the vector: the next ask() appends to it and may move its elements, so this
    // must not be read after that.
    const FakePortal::Asked& asked = world.portal.asked[0];
    EXPECT_EQ(asked.method, "SaveFile");
    EXPECT_EQ(asked.title, "Export settings");
    EXPECT_EQ(asked.options.value("current_name").toString(), "corvel-settings.json");
    EXPECT_EQ(asked.options.value("accept_label").toString(), "Export");
    EXPECT_TRUE(asked.options.value("modal").toBool());
    EXPECT_TRUE(asked.options.contains("filters"));
    EXPECT_TRUE(world.dialog->requests.empty());

    // Reading a file asks to open one; the portal's cancel is no file.
    world.portal.response_ = 1;
    // The portal still holds the URI from above, so this also shows that the code decides and not
    // the presence of a file. The request has no suggested name, which is why current_name must be
    // missing.
    const auto cancelled = world.ask(
        {FileChooser::Mode::open, "Import settings", "Import", {}, "Corvel settings", "*.json"});
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->has_value());
    EXPECT_EQ(world.portal.asked.back().method, "OpenFile");
    EXPECT_FALSE(world.portal.asked.back().options.contains("current_name"));
}

TEST(DesktopFileChooserTest, WithoutAPortalOrWhenItFailsQtsDialogAsks) {
    // Two ways to end at the dialog: no portal service on the bus, and a portal that replies with
    // an error. In the first, failCalls has no effect, as no call arrives.
    for (const bool portalRuns : {false, true}) {
        ChooserWorld world(portalRuns);
        world.portal.failCalls = true;
        world.dialog->answer = QStringLiteral("/tmp/chosen.json");
        const auto answer = world.ask(exportRequest);
        ASSERT_TRUE(answer.has_value()) << portalRuns;
        EXPECT_EQ(*answer, QStringLiteral("/tmp/chosen.json"));
        ASSERT_EQ(world.dialog->requests.size(), 1u);
        EXPECT_EQ(world.dialog->requests[0].suggestedName, "corvel-settings.json");
        // With a portal running, the one recorded call proves that it was asked before the dialog
        // took over.
        EXPECT_EQ(world.portal.asked.size(), portalRuns ? 1u : 0u);
    }
}

}  // namespace
}  // namespace corvel
