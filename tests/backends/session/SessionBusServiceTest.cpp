// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/SessionBusService.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "backends/session/BusIntegration.h"
#include "backends/session/SessionBusClient.h"

namespace corvel {
namespace {

// Exercises SessionBusService over a real D-Bus daemon, with named connections playing KWin, GNOME
// Shell and an unrelated program. Service and callers share one thread, so a test sends a message
// and turns the event loop until the answer or a condition arrives, with this limit on each wait.
// SetUp starts the service and waits for its name on the bus; TearDown drops the named connections
// so that the next test gets new ones. The last bus test covers exports and imports, and
// BusIntegration's parsing of reports is checked without a bus.
constexpr int waitMs = 5000;

// A private session bus for the test (dbus-daemon, through GIO's test bus).
class PrivateBus {
  public:
    // The address exists only once g_test_dbus_up has started the daemon, so starting it here lets
    // address() be called at any time in the object's life.
    PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
    ~PrivateBus() {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    QString address() const { return QString::fromUtf8(g_test_dbus_get_bus_address(bus_)); }

  private:
    GTestDBus* bus_;
};

// Calls and turns the loop until the answer is in (the service answers on this thread).
QDBusMessage call(const QDBusConnection& from, const QDBusMessage& message) {
    // A blocking call would stop the very loop that has to run the service's handler, and would
    // then end in a timeout.
    QDBusPendingCallWatcher watcher(from.asyncCall(message, waitMs));
    // A call that is already finished, for instance because the connection is not open, skips the
    // wait.
    if (!watcher.isFinished()) {
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        finished.wait(waitMs);
    }
    return watcher.reply();
}

QDBusMessage report(const QVariantMap& what) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(SessionBusService::serviceName),
        QString::fromLatin1(SessionBusService::objectPath),
        QString::fromLatin1(SessionBusService::interfaceName), QStringLiteral("ReportApplication"));
    // The whole map becomes one argument, which Qt sends as a{sv}.
    message << what;
    return message;
}

class SessionBusServiceTest : public ::testing::Test {
  protected:
    // Qt keeps connections by name: a second call with the same name hands back the connection
    // already open, with the same identity on the bus. The tests rely on this when they ask for
    // "corvel-test-stranger" after SetUp has used it.
    static QDBusConnection connect(const char* name) {
        return QDBusConnection::connectToBus(bus.address(), QString::fromLatin1(name));
    }
    // Turns the loop until `done` holds, or fails.
    template <class Done>
    static bool until(Done done) {
        // The condition is tested before the first wait, so one that already holds costs no time.
        // It is evaluated again for the return value, so a condition that holds runs at least
        // twice: a predicate with side effects, such as sending a report, repeats them.
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < waitMs)
            QTest::qWait(5);
        return done();
    }

    void SetUp() override {
        ASSERT_TRUE(service.start().ok());
        service.setReportHandler([this](SessionBusService::Reporter from, const QVariantMap& map) {
            heard.emplace_back(from, map);
        });
        // Asks the daemon from another connection whether the name is taken. The daemon answers
        // this itself, so the blocking query does not need the service's loop.
        ASSERT_TRUE(until([] {
            return connect("corvel-test-stranger")
                .interface()
                ->isServiceRegistered(QString::fromLatin1(SessionBusService::serviceName));
        }));
    }
    void TearDown() override {
        // Without this the next test's connect() would return the old connection, along with any
        // bus name it still owns, such as org.kde.KWin.
        for (const char* name : {"corvel-test-service", "corvel-test-kwin", "corvel-test-stranger"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    // One daemon serves all tests of the fixture, while GoogleTest builds a new fixture, and so a
    // new service, for each test.
    static PrivateBus bus;
    SessionBusService service{connect("corvel-test-service")};
    std::vector<std::pair<SessionBusService::Reporter, QVariantMap>> heard;
};

// The daemon is started during static initialization, before main creates the QCoreApplication.
PrivateBus SessionBusServiceTest::bus;

TEST_F(SessionBusServiceTest, acceptsReportsFromTheDesktopsOwnProcessOnlyAndFollowsItsOwner) {
    QDBusConnection kwin = connect("corvel-test-kwin");
    QDBusConnection stranger = connect("corvel-test-stranger");
    // Owning this bus name is what makes the connection count as KWin; nothing in the report
    // itself says who sends it.
    ASSERT_TRUE(kwin.registerService(QStringLiteral("org.kde.KWin")));

    const QDBusMessage accepted = call(kwin, report({{"desktopFile", "org.kde.konsole"}}));
    EXPECT_EQ(accepted.type(), QDBusMessage::ReplyMessage) << accepted.errorMessage().toStdString();
    // The message has the same form as the accepted one. Only the sender differs, and it owns
    // neither desktop name at this point.
    const QDBusMessage refused = call(stranger, report({{"desktopFile", "org.evil.Thing"}}));
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // One entry after two reports: the refused one never reached the handler.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, SessionBusService::Reporter::kwin);
    EXPECT_EQ(heard[0].second.value("desktopFile").toString(), "org.kde.konsole");

    // The Shell's name changes hands: its new owner may report, the old one no more.
    ASSERT_TRUE(stranger.registerService(QStringLiteral("org.gnome.Shell")));
    // The service may learn of the new owner a little after the registration returns, so the
    // report is repeated until it is accepted.
    ASSERT_TRUE(until([&] {
        return call(stranger, report({{"id", "foot.desktop"}})).type() ==
               QDBusMessage::ReplyMessage;
    }));
    // Looks at the last entry because the count is not fixed: until() evaluates its condition once
    // more after success, so at least two Shell reports follow the KWin one.
    EXPECT_EQ(heard.back().first, SessionBusService::Reporter::gnomeShell);
    ASSERT_TRUE(stranger.unregisterService(QStringLiteral("org.gnome.Shell")));
    // Giving the name up must take the right away again, on the same connection that was accepted
    // a moment ago.
    ASSERT_TRUE(until([&] {
        return call(stranger, report({{"id", "foot.desktop"}})).type() ==
               QDBusMessage::ErrorMessage;
    }));
}

TEST_F(SessionBusServiceTest, publishesTheApplicationInForceAndAnnouncesEachChange) {
    QDBusConnection listener = connect("corvel-test-stranger");
    // Another program's view: a GIO connection of its own, dispatched by the same loop.
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        bus.address().toUtf8().constData(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    // The subscription below keeps a bare pointer to this vector, so it has to outlive the
    // subscription.
    std::vector<QString> announced;
    // Any sender matches. The service's interface name is passed as the match on the first
    // argument, since that is where PropertiesChanged carries the interface whose properties
    // changed.
    const guint subscription = g_dbus_connection_signal_subscribe(
        other, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged",
        SessionBusService::objectPath, SessionBusService::interfaceName, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
            // The second argument maps each changed property to its new value.
            GVariant* changed = g_variant_get_child_value(parameters, 1);
            // Stays "?" when the map lacks the property, so a signal that does not carry the new
            // value makes the comparison fail instead of passing as an empty text.
            const gchar* value = "?";
            g_variant_lookup(changed, "ApplicationInForce", "&s", &value);
            // The "&s" format only borrows the text from `changed`, so it is copied before the
            // reference is dropped.
            static_cast<std::vector<QString>*>(data)->push_back(QString::fromUtf8(value));
            g_variant_unref(changed);
        },
        &announced, nullptr);
    // The subscription's match rule reaches the bus before anything is announced.
    g_dbus_connection_flush_sync(other, nullptr, nullptr);
    // Flushing only writes the match rule out. The bus handles one connection's messages in order,
    // so a reply to this later call shows that the rule is in force.
    GVariant* ping = g_dbus_connection_call_sync(
        other, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping",
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, waitMs, nullptr, nullptr);
    if (ping) g_variant_unref(ping);
    service.setApplicationInForce("org.gnome.Nautilus");
    service.setApplicationInForce("org.gnome.Nautilus");  // no change, nothing said
    service.setApplicationInForce("");
    // Had the repeated value been announced, the first two entries would both be Nautilus and the
    // comparison would fail. Clearing the application is a change too and is announced as an empty
    // text.
    ASSERT_TRUE(until([&] { return announced.size() >= 2; }));
    EXPECT_EQ(announced, (std::vector<QString>{"org.gnome.Nautilus", ""}));

    service.setApplicationInForce("firefox-esr");
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(SessionBusService::serviceName),
        QString::fromLatin1(SessionBusService::objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Properties.Get takes the interface first, then the property.
    get << QString::fromLatin1(SessionBusService::interfaceName)
        << QStringLiteral("ApplicationInForce");
    const QDBusMessage answer = call(listener, get);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage);
    // The answer is a variant inside the reply, so it is unwrapped twice: first to QDBusVariant,
    // then to the QVariant it holds.
    EXPECT_EQ(answer.arguments().value(0).value<QDBusVariant>().variant().toString(),
              "firefox-esr");

    QDBusMessage introspect = QDBusMessage::createMethodCall(
        QString::fromLatin1(SessionBusService::serviceName),
        QString::fromLatin1(SessionBusService::objectPath),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QString xml = call(listener, introspect).arguments().value(0).toString();
    EXPECT_TRUE(xml.contains("<interface name=\"org.corvel.Corvel1\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("ReportApplication"));
    EXPECT_TRUE(xml.contains("name=\"ApplicationInForce\" type=\"s\" access=\"read\""));
    // Ends the subscription before `announced` goes out of scope.
    g_dbus_connection_signal_unsubscribe(other, subscription);
    g_object_unref(other);
}

// Stands in for the program: records what the session asked.
struct RecordingRequests : ControlRequests {
    std::vector<std::string> asked;
    void setEnabled(bool enabled) override { asked.push_back(enabled ? "enable" : "disable"); }
    void toggle() override { asked.push_back("toggle"); }
    bool showSettings(std::string_view page) override {
        // Refuses without recording, so a test can tell a request that was turned down from one
        // that was carried out.
        if (page == "bogus") return false;
        asked.push_back("settings " + std::string(page));
        return true;
    }
    void showQuickControls() override { asked.push_back("quick controls"); }
};

// The switch and the windows are anyone's on the user's own bus, as they are in the tray;
// while the program is still starting it says so.
TEST_F(SessionBusServiceTest, takesTheSessionsRequestsFromAnyProgramOfTheSession) {
    QDBusConnection stranger = connect("corvel-test-stranger");
    SessionBusClient client(stranger);
    // No ControlRequests is set yet, so the request fails although the name is held. That is why
    // the failure is `other` and not `notRunning`.
    EXPECT_FALSE(client.toggle().ok());
    EXPECT_EQ(client.failure(), SessionBusClient::Failure::other) << "still starting";

    RecordingRequests requests;
    // The service works on this local object from here on, so the pointer is taken back before the
    // test ends.
    service.setRequests(&requests);
    EXPECT_TRUE(client.toggle().ok());
    EXPECT_TRUE(client.setEnabled(false).ok());
    // Builds raw calls so that the D-Bus error name itself can be checked, without
    // SessionBusClient in between.
    const auto method = [](const char* name, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(SessionBusService::serviceName),
            QString::fromLatin1(SessionBusService::objectPath),
            QString::fromLatin1(SessionBusService::interfaceName), QString::fromLatin1(name));
        message.setArguments(arguments);
        return message;
    };
    EXPECT_EQ(call(stranger, method("ShowSettings", {QStringLiteral("applications")})).type(),
              QDBusMessage::ReplyMessage);
    const QDBusMessage unknown = call(stranger, method("ShowSettings", {QStringLiteral("bogus")}));
    // The false returned by showSettings for an unknown page reaches the caller as InvalidArgs.
    EXPECT_EQ(unknown.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(call(stranger, method("ShowQuickControls", {})).type(), QDBusMessage::ReplyMessage);
    // "toggle" stands here once although it was called twice: the call made while starting was
    // refused, not kept for later. The bogus page is missing as well.
    EXPECT_EQ(requests.asked, (std::vector<std::string>{
                                  "toggle", "disable", "settings applications", "quick controls"}));

    // What the program publishes, as `corvel --status` reads it.
    service.setEnabled(true);
    service.setApplicationInForce("org.gnome.Terminal");
    service.setApplicationFullScreen(true);
    service.setProfileInForce("application:org.gnome.Terminal");
    service.setPauseReason("full-screen");
    // The three texts published above differ from each other, so a mix-up between the fields would
    // show.
    const Result<SessionBusClient::State> state = client.state();
    ASSERT_TRUE(state.ok()) << state.error;
    EXPECT_TRUE(state.value->enabled);
    EXPECT_EQ(state.value->applicationInForce, "org.gnome.Terminal");
    EXPECT_TRUE(state.value->applicationFullScreen);
    EXPECT_EQ(state.value->profileInForce, "application:org.gnome.Terminal");
    EXPECT_EQ(state.value->pauseReason, "full-screen");

    QDBusMessage introspect = QDBusMessage::createMethodCall(
        QString::fromLatin1(SessionBusService::serviceName),
        QString::fromLatin1(SessionBusService::objectPath),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QString xml = call(stranger, introspect).arguments().value(0).toString();
    // `Enabled` is the property a caller may write; the other two listed here are read-only.
    for (const char* member : {"name=\"Enabled\" type=\"b\" access=\"readwrite\"",
                               "name=\"ProfileInForce\" type=\"s\" access=\"read\"",
                               "name=\"PauseReason\" type=\"s\" access=\"read\"",
                               "<method name=\"Toggle\"", "<method name=\"ShowSettings\"",
                               "<method name=\"ShowQuickControls\"", "<method name=\"Activate\""})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(member))) << member;
    service.setRequests(nullptr);
}

// A second start hands over what its launch lent it (a token of printable text at most
// longestToken long, anything else dropped), and the window comes forward with it.
TEST_F(SessionBusServiceTest, aSecondStartHandsItsActivationOver) {
    RecordingRequests requests;
    service.setRequests(&requests);
    std::vector<SessionBusService::Activation> received;
    service.setActivateHandler([&received](const SessionBusService::Activation& activation) {
        received.push_back(activation);
    });
    SessionBusClient later(connect("corvel-test-stranger"));
    // The first four must arrive unchanged, including the one with both fields empty. The last two
    // hold texts that must be dropped.
    const std::vector<SessionBusService::Activation> sent{
        {"sway-token-1f2e", ""},
        {"", "openbox-4242-xterm-0_TIME13377"},
        {},
        {"kwin-token", "host-1-corvel_TIME1"},
        {"a b", "c\td"},
        {QByteArray(SessionBusService::longestToken + 1, 't'), ""},
    };
    for (const auto& activation : sent)
        EXPECT_TRUE(later.activate(activation).ok());
    // A text that is dropped empties its field but does not reject the request, so all six reach
    // the handler.
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(received[i], sent[i]) << i;
    // A space spoils the first field and a tab the second, so both come out empty.
    EXPECT_EQ(received[4], SessionBusService::Activation{});
    // One character over the limit drops the text whole; it is not cut to longestToken.
    EXPECT_EQ(received[5], SessionBusService::Activation{});

    // Without a handler of its own the service shows the Overview, as a reopen does.
    service.setActivateHandler({});
    EXPECT_TRUE(later.activate({}).ok());
    // A single entry shows that the six activations above went to the handler alone, and that the
    // fallback goes through ControlRequests.
    EXPECT_EQ(requests.asked, std::vector<std::string>{"settings general"});
    service.setRequests(nullptr);
}

// Nobody holds the name: the command line says Corvel is not running.
TEST_F(SessionBusServiceTest, aRequestWhereNoCorvelRunsIsToldSo) {
    // A second daemon beside the fixture's, on which no service was started. Connecting by its own
    // address keeps the two apart.
    PrivateBus empty;
    SessionBusClient client(QDBusConnection::connectToBus(empty.address(), "corvel-test-empty"));
    EXPECT_FALSE(client.state().ok());
    EXPECT_EQ(client.failure(), SessionBusClient::Failure::notRunning);
    EXPECT_FALSE(client.activate({}, 100).ok()) << "waited a moment for one starting";
    EXPECT_EQ(client.failure(), SessionBusClient::Failure::notRunning);
    // TearDown does not list this name, so it is disconnected here.
    QDBusConnection::disconnectFromBus("corvel-test-empty");
}

TEST(BusIntegrationTest, readsAReportDefensively) {
    const auto window = BusIntegration::windowOf({{"id", "foot.desktop"},
                                                  {"resourceClass", "foot"},
                                                  {"resourceName", QString(4000, 'x')},
                                                  {"pid", qlonglong(1234)},
                                                  {"fullScreen", true},
                                                  {"flatpakId", 7}});
    // The lines below dereference the optional, so the test stops here if the report was rejected.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->desktopIds, std::vector<std::string>{"foot.desktop"});
    EXPECT_EQ(window->wmClass, "foot");
    EXPECT_EQ(window->wmInstance.size(), 255u) << "cut to a sane length";
    EXPECT_EQ(window->pid, 1234);
    EXPECT_TRUE(window->fullScreen);
    EXPECT_EQ(window->flatpakId, "") << "a number where a text belongs is dropped";
    // Text is not parsed as a number: the result is 0 and not the leading 12. The window itself is
    // still accepted because it has a class.
    EXPECT_EQ(BusIntegration::windowOf({{"resourceClass", "a"}, {"pid", "12; rm -rf"}})->pid, 0);
    // A negative number also becomes 0.
    EXPECT_EQ(BusIntegration::windowOf({{"resourceClass", "a"}, {"pid", -5}})->pid, 0);
    EXPECT_FALSE(BusIntegration::windowOf({{"none", true}}));
    // A process id alone does not identify a window, so the result is empty just as for an
    // explicit "none".
    EXPECT_FALSE(BusIntegration::windowOf({{"pid", 12}})) << "a window that named nothing";
}

TEST_F(SessionBusServiceTest, exportAndImportReachTheProgramAndSayWhyTheyFailed) {
    QDBusConnection caller = connect("corvel-test-stranger");
    const auto transfer = [](const char* method, const QString& path) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(SessionBusService::serviceName),
            QString::fromLatin1(SessionBusService::objectPath),
            QString::fromLatin1(SessionBusService::interfaceName), QString::fromLatin1(method));
        message << path;
        return message;
    };
    // No transfer handler is set yet, so the call fails with a message meant for the user.
    const QDBusMessage early = call(caller, transfer("Import", "/home/ana/corvel.json"));
    EXPECT_EQ(early.errorName(), SessionBusService::failedError);
    EXPECT_EQ(early.errorMessage(), "Corvel is still starting: try again in a moment.");

    std::vector<std::pair<SessionBusService::Transfer, std::string>> asked;
    // The handler's Status decides the answer: success becomes a plain reply, and failure becomes
    // failedError with the text passed on word for word.
    service.setTransferHandler([&](SessionBusService::Transfer what, const std::string& path) {
        asked.emplace_back(what, path);
        return what == SessionBusService::Transfer::exportTo
                   ? Status::success()
                   : Status::failure("Could not import /home/ana/corvel.json: The file is empty.");
    });
    const QDBusMessage exported = call(caller, transfer("Export", "/home/ana/corvel.json"));
    EXPECT_EQ(exported.type(), QDBusMessage::ReplyMessage) << exported.errorMessage().toStdString();
    const QDBusMessage imported = call(caller, transfer("Import", "/home/ana/corvel.json"));
    EXPECT_EQ(imported.errorName(), SessionBusService::failedError);
    EXPECT_EQ(imported.errorMessage(),
              "Could not import /home/ana/corvel.json: The file is empty.");
    // A path of no folder in particular would be the program's own working folder's.
    const QDBusMessage relative = call(caller, transfer("Export", "corvel.json"));
    EXPECT_EQ(relative.errorName(), SessionBusService::failedError);
    // Still two entries after three calls with a handler in place: the relative path was refused
    // before the handler was asked.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::pair(SessionBusService::Transfer::exportTo,
                                  std::string("/home/ana/corvel.json")));
    EXPECT_EQ(asked[1].first, SessionBusService::Transfer::importFrom);
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    // Qt's event loop and D-Bus classes need the application object, so it exists before any test
    // runs and until the last one has ended.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
