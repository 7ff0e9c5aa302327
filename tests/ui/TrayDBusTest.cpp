// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "ui/menubar/DBusMenuExporter.h"
#include "ui/menubar/StatusNotifierItem.h"
#include "ui/menubar/SystemDesktopTray.h"
#include "ui/menubar/TrayMark.h"
#include "ui/menubar/TrayMenu.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

// Calls travel over a real bus; the tests wait for their answers (bounded), never for a time.
constexpr int patience = 5000;  // milliseconds

// A session bus of the test's own (dbus-daemon), with two connections to it: the program's and
// the desktop's.
struct PrivateBus {
    QProcess daemon;
    QString address;

    PrivateBus() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (daemon.waitForReadyRead(patience))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const char* name : {"corvel-program", "corvel-desktop"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        daemon.terminate();
        daemon.waitForFinished(patience);
    }
    QDBusConnection connect(const char* name) const {
        return QDBusConnection::connectToBus(address, QString::fromLatin1(name));
    }
};

// The desktop's StatusNotifierWatcher: it records the items that register and says a host is
// there.
class FakeWatcher : public QDBusVirtualObject {
  public:
    QStringList items;
    // Whether a host has registered, as the watcher answers IsStatusNotifierHostRegistered;
    // and, for each item that registered, whether one had by then.
    bool hostThere = true;
    bool asked = false;
    std::vector<bool> registeredWithHost;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            items << message.arguments().value(0).toString();
            registeredWithHost.push_back(hostThere);
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get")) {
            asked = true;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostThere))));
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }
};

QDBusMessage call(QDBusConnection& bus, const QString& service, const char* path,
                  const char* interface, const char* method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::BlockWithGui, patience);
}

// A watcher that comes up after the program gets the item at once, and again after it restarts;
// the host reads the item and its menu, and a click in the menu takes effect.
TEST(TrayDBusTest, AWatcherThatComesLaterGetsTheItemAndItsMenuWorks) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    QDBusConnection program = bus.connect("corvel-program");
    QDBusConnection desktop = bus.connect("corvel-desktop");
    ASSERT_TRUE(program.isConnected() && desktop.isConnected());

    SimulatedUi sim;
    TrayMenu menu(sim.context(), {});
    DBusMenuExporter exporter(menu, program);
    StatusNotifierItem item(program, QString::fromLatin1(DBusMenuExporter::objectPath));
    SystemDesktopTray tray(program);
    ASSERT_TRUE(item.exported() && exporter.exported());
    EXPECT_FALSE(tray.available());
    item.setIcon(QString(), TrayMark::pixmaps(TrayMark::Variant::outlined, false));
    item.setToolTip(QStringLiteral("Corvel · Active"), QString());

    FakeWatcher watcher;
    ASSERT_TRUE(desktop.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.registered(); }, patience));
    EXPECT_EQ(watcher.items, QStringList{item.serviceName()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.available(); }, patience));
    EXPECT_EQ(tray.host(), TrayMark::Host::statusNotifier);
    EXPECT_FALSE(tray.hostRecolours());

    // What the host reads of the item.
    auto property = [&](const char* name) {
        const QDBusMessage reply = call(
            desktop, item.serviceName(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
            "Get", {QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(name)});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    };
    EXPECT_EQ(property("Id").toString(), "corvel");
    EXPECT_EQ(property("Status").toString(), "Active");
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
    EXPECT_FALSE(property("ItemIsMenu").toBool());
    TrayImageList pixmaps;
    property("IconPixmap").value<QDBusArgument>() >> pixmaps;
    EXPECT_EQ(pixmaps.size(), static_cast<qsizetype>(std::size(TrayMark::pixmapSizes)));

    // The menu, and a click on the service switch.
    const QDBusMessage layout = call(desktop, item.serviceName(), "/MenuBar",
                                     "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList{}});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    MenuLayoutItem root;
    layout.arguments().value(1).value<QDBusArgument>() >> root;
    ASSERT_EQ(root.children.size(), 14);
    EXPECT_EQ(root.children[2].id, TrayMenu::serviceSwitch);
    EXPECT_EQ(root.children[2].properties.value("label").toString(), "Enable Corvel")
        << root.children[2].properties.keys().join(",").toStdString();
    const QDBusMessage clicked =
        call(desktop, item.serviceName(), "/MenuBar", "com.canonical.dbusmenu", "Event",
             {TrayMenu::serviceSwitch, QStringLiteral("clicked"),
              QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(clicked.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.state->isEnabled.get(); }, patience));
    const QDBusMessage unknown =
        call(desktop, item.serviceName(), "/MenuBar", "com.canonical.dbusmenu", "Event",
             {999, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(unknown.errorName(), "com.canonical.dbusmenu.UnknownId")
        << unknown.type() << " " << unknown.errorMessage().toStdString();

    // A click on the icon, where it was.
    QSignalSpy activated(&item, &StatusNotifierItem::activated);
    call(desktop, item.serviceName(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
         "Activate", {1250, 14});
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, patience));
    EXPECT_EQ(activated.takeFirst().value(0).toPoint(), QPoint(1250, 14));

    // The panel restarts: its watcher goes, then comes back and gets the item again.
    ASSERT_TRUE(desktop.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item.registered() && !tray.available(); }, patience));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.registered() && tray.available(); }, patience));
    EXPECT_EQ(watcher.items.size(), 2);
}

// A bar that is watcher and host in one comes up watcher first: the item waits for its host, as
// a host that registers after the item would not list it.
TEST(TrayDBusTest, TheItemRegistersOnceTheWatcherHasAHost) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    QDBusConnection program = bus.connect("corvel-program");
    QDBusConnection desktop = bus.connect("corvel-desktop");
    ASSERT_TRUE(program.isConnected() && desktop.isConnected());
    StatusNotifierItem item(program, QString::fromLatin1(DBusMenuExporter::objectPath));

    FakeWatcher watcher;
    watcher.hostThere = false;
    ASSERT_TRUE(desktop.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.asked; }, patience));
    watcher.hostThere = true;
    desktop.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                            QStringLiteral("org.kde.StatusNotifierWatcher"),
                                            QStringLiteral("StatusNotifierHostRegistered")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.registered(); }, patience));
    EXPECT_EQ(watcher.registeredWithHost, std::vector<bool>{true});
}

TEST(TrayDBusTest, OnlyPanelsThatDrawSymbolicIconsInTheirColourAreSentTheName) {
    for (const char* host : {"plasmashell", "gnome-shell"})
        EXPECT_TRUE(SystemDesktopTray::recolouringHost(QString::fromLatin1(host))) << host;
    for (const char* host : {"waybar", "xfce4-panel", "lxqt-panel", ""})
        EXPECT_FALSE(SystemDesktopTray::recolouringHost(QString::fromLatin1(host))) << host;
}

}  // namespace
}  // namespace corvel
