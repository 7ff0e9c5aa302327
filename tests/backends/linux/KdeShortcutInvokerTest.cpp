// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/KdeShortcutInvoker.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeBusService.h"
#include "PrivateBus.h"
#include "backends/linux/LinuxDesktopActions.h"
#include "platform/Log.h"

namespace corvel {
namespace {

using test::PrivateBus;

// Plasma's shortcut service as far as the invoker sees it: it answers every invokeShortcut and
// notes who asked for what.
class FakeShortcutService {
  public:
    struct Call {
        std::string sender;
        std::string path;
        std::string shortcut;
    };

    // The handler uses only the message and leaves its other two parameters untouched; the result
    // of answer() says whether this was the call the fake knows.
    explicit FakeShortcutService(const std::string& address)
        : service_(address, "org.kde.kglobalaccel",
                   [this](GDBusMessage* call, GVariant*&, std::string&) { return answer(call); }) {}

    std::vector<Call> calls() {
        // Returns a copy made under the lock, because the service's thread may be adding a call at
        // the same moment.
        const std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    bool answer(GDBusMessage* message) {
        // A D-Bus method call may leave out its interface, and the getter then returns null;
        // g_strcmp0 accepts that where strcmp would not.
        if (g_strcmp0(g_dbus_message_get_interface(message), "org.kde.kglobalaccel.Component") !=
                0 ||
            g_strcmp0(g_dbus_message_get_member(message), "invokeShortcut") != 0) {
            return false;
        }
        // With "&s" the string is borrowed from the message body, and the record below copies it
        // while the message is still alive. A body of any other shape is noted with an empty
        // shortcut, so the test sees a wrong name in the list and not a missing call.
        const gchar* shortcut = "";
        if (GVariant* body = g_dbus_message_get_body(message);
            body && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
            g_variant_get(body, "(&s)", &shortcut);
        }
        const std::lock_guard lock(mutex_);
        calls_.push_back(
            {g_dbus_message_get_sender(message), g_dbus_message_get_path(message), shortcut});
        return true;
    }

    std::mutex mutex_;
    std::vector<Call> calls_;
    test::FakeBusService service_;  // last: it answers from another thread until it goes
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
    // Built before either bus exists and kept across both, so each invoke has to work with the bus
    // that is there at that time.
    KdeShortcutInvoker invoker;  // the session bus of the moment
    std::string firstSender;
    {
        PrivateBus bus;
        FakeShortcutService plasma(bus.address());
        ASSERT_TRUE(invoker.invoke("kwin", "Overview").ok());
        ASSERT_EQ(plasma.calls().size(), 1u);
        firstSender = plasma.calls()[0].sender;
        // The bus stops while the invoker lives on, so the next invoke starts out from a
        // connection whose other end is gone.
        bus.stop();
    }
    PrivateBus bus;
    FakeShortcutService plasma(bus.address());
    // The first call after the loss must already succeed: the caller is not expected to try twice.
    // The new service starts with an empty list, so one entry means the call arrived here exactly
    // once.
    const Status again = invoker.invoke("kwin", "Overview");
    EXPECT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(plasma.calls().size(), 1u);
}

// The failures a user can meet, each said once for its action, never reported as done.
TEST(KdeShortcutInvoker, FailuresAreReportedAndSaidOnce) {
    // This bus runs but has no shortcut service on it, so the first case gets as far as the bus
    // and fails on the name.
    PrivateBus bus;
    struct Case {
        const char* name;
        LinuxDesktopActions::ShortcutInvoker invoke;
        std::string reason;  // the start of it
    };
    // Nothing listens at this path, so connecting itself fails. The second case's lambda holds
    // this object by reference, so it must outlive the list of cases.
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
        // Made anew for each case: what has already been said for an action in one case can't
        // silence the next.
        LinuxDesktopActions actions(DesktopBindings::Desktop::kde, {}, nullptr, c.invoke, nullptr);
        const Status first = actions.performNative(DesktopAction::nextSpace);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix; what follows the prefix is left open.
        EXPECT_EQ(first.error.rfind(c.reason, 0), 0u) << first.error;
        EXPECT_FALSE(actions.performNative(DesktopAction::nextSpace).ok());
        // Two failed attempts, one line: the second still returns an error to its caller but is
        // not logged again.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "❌ The desktop action nextSpace is unavailable: " + first.error);
    }
}

}  // namespace
}  // namespace corvel
