#include "platform/linux/KdeShortcutInvoker.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/linux/LinuxDesktopActions.h"

namespace corvel {
namespace {

// A session bus of the test's own (a dbus-daemon of its own), named in
// DBUS_SESSION_BUS_ADDRESS while it is up.
class PrivateBus {
  public:
    PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
    ~PrivateBus() {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    std::string address() const { return g_test_dbus_get_bus_address(bus_); }
    // The daemon ends: every connection to it drops.
    void stop() { g_test_dbus_stop(bus_); }

  private:
    GTestDBus* bus_;
};

// Plasma's shortcut service as far as the invoker sees it: it owns the name on the bus,
// answers every invokeShortcut and notes who asked for what. It answers from GDBus's own
// thread, so the test needs no loop of its own.
class FakeShortcutService {
  public:
    struct Call {
        std::string sender;
        std::string path;
        std::string shortcut;
    };

    explicit FakeShortcutService(const std::string& address) {
        GError* error = nullptr;
        connection_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection_) {
            ADD_FAILURE() << "the service cannot connect: " << error->message;
            g_error_free(error);
            return;
        }
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        filter_ =
            g_dbus_connection_add_filter(connection_, &FakeShortcutService::filter, this, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.kde.kglobalaccel", 0U), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!owned) {
            ADD_FAILURE() << "the service cannot own its name: " << error->message;
            g_error_free(error);
            return;
        }
        g_variant_unref(owned);
    }
    ~FakeShortcutService() {
        if (!connection_) return;
        g_dbus_connection_remove_filter(connection_, filter_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    FakeShortcutService(const FakeShortcutService&) = delete;
    FakeShortcutService& operator=(const FakeShortcutService&) = delete;

    std::vector<Call> calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    static GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message,
                                gboolean incoming, gpointer data) {
        auto* self = static_cast<FakeShortcutService*>(data);
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_interface(message), "org.kde.kglobalaccel.Component") !=
                0 ||
            g_strcmp0(g_dbus_message_get_member(message), "invokeShortcut") != 0) {
            return message;
        }
        const gchar* shortcut = "";
        if (GVariant* body = g_dbus_message_get_body(message);
            body && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
            g_variant_get(body, "(&s)", &shortcut);
        }
        {
            const std::lock_guard lock(self->mutex_);
            self->calls_.push_back(
                {g_dbus_message_get_sender(message), g_dbus_message_get_path(message), shortcut});
        }
        GDBusMessage* reply = g_dbus_message_new_method_reply(message);
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    GDBusConnection* connection_ = nullptr;
    guint filter_ = 0;
    std::mutex mutex_;
    std::vector<Call> calls_;
};

TEST(KdeShortcutInvoker, CallsShareOneConnection) {
    PrivateBus bus;
    FakeShortcutService plasma(bus.address());
    KdeShortcutInvoker invoker(bus.address());
    EXPECT_TRUE(invoker.invoke("kwin", "Switch One Desktop to the Right").ok());
    EXPECT_TRUE(invoker.invoke("plasmashell", "activate application launcher").ok());
    const auto calls = plasma.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "/component/kwin");
    EXPECT_EQ(calls[0].shortcut, "Switch One Desktop to the Right");
    EXPECT_EQ(calls[1].path, "/component/plasmashell");
    EXPECT_EQ(calls[1].shortcut, "activate application launcher");
    EXPECT_EQ(calls[0].sender, calls[1].sender) << "one connection, one unique name";
}

TEST(KdeShortcutInvoker, ConnectsAgainWhenTheBusComesBack) {
    KdeShortcutInvoker invoker;  // the session bus of the moment
    std::string firstSender;
    {
        PrivateBus bus;
        FakeShortcutService plasma(bus.address());
        ASSERT_TRUE(invoker.invoke("kwin", "Overview").ok());
        ASSERT_EQ(plasma.calls().size(), 1u);
        firstSender = plasma.calls()[0].sender;
        bus.stop();
    }
    PrivateBus bus;
    FakeShortcutService plasma(bus.address());
    const Status again = invoker.invoke("kwin", "Overview");
    EXPECT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(plasma.calls().size(), 1u);
}

// The failures a user can meet, each said once for its action, never reported as done.
TEST(KdeShortcutInvoker, FailuresAreReportedAndSaidOnce) {
    PrivateBus bus;
    struct Case {
        const char* name;
        LinuxDesktopActions::ShortcutInvoker invoke;
        std::string reason;  // the start of it
    };
    KdeShortcutInvoker nowhere("unix:path=/nonexistent/corvel-test-bus");
    const Case cases[] = {
        // The program's own path: the process's invoker, on this test's session bus.
        {"no shortcut service", LinuxDesktopActions::invokeKdeShortcut,
         "The name org.kde.kglobalaccel was not provided by any .service files"},
        {"no bus", [&](auto component, auto name) { return nowhere.invoke(component, name); },
         "no session bus: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        LinuxDesktopActions actions(DesktopBindings::Desktop::kde, {}, nullptr, c.invoke, nullptr);
        const Status first = actions.performNative(DesktopAction::nextSpace);
        EXPECT_EQ(first.error.rfind(c.reason, 0), 0u) << first.error;
        EXPECT_FALSE(actions.performNative(DesktopAction::nextSpace).ok());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "❌ The desktop action nextSpace is unavailable: " + first.error);
    }
}

}  // namespace
}  // namespace corvel
