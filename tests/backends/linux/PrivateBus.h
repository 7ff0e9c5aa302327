// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gio/gio.h>

#include <string>

namespace corvel::test {

// A message bus of the test's own (a dbus-daemon of its own), named in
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

}  // namespace corvel::test
