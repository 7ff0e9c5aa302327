// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/Result.h"

struct _GDBusConnection;

namespace corvel {

// Plasma's global shortcuts (org.kde.kglobalaccel), invoked over one D-Bus connection kept for
// the invoker's life: made at the first call, made again when it has dropped (a call that
// finds it dropped is sent once more on the new one). The connection is the invoker's own, so
// the session bus going away never ends the process. Each call waits for the answer, at most
// `timeoutMs`, so that a missing service or shortcut is a failure the caller can report: it
// belongs on the main loop, never on the input loop. Safe to call from any thread.
class KdeShortcutInvoker {
  public:
    static constexpr int timeoutMs = 1000;
    static constexpr std::string_view service = "org.kde.kglobalaccel";
    static constexpr std::string_view interface = "org.kde.kglobalaccel.Component";

    // `address`: the bus to talk to, as a D-Bus address; empty: the session bus of the moment
    // (DBUS_SESSION_BUS_ADDRESS, read again whenever a connection is made).
    explicit KdeShortcutInvoker(std::string address = {});
    ~KdeShortcutInvoker();
    KdeShortcutInvoker(const KdeShortcutInvoker&) = delete;
    KdeShortcutInvoker& operator=(const KdeShortcutInvoker&) = delete;

    // The process's one invoker, on the session bus.
    static KdeShortcutInvoker& shared();

    // Invokes the shortcut `name` of `component` ("kwin", "plasmashell").
    Status invoke(std::string_view component, std::string_view name);

  private:
    // A new reference to the live connection, made when there is none; null with `error` set
    // when none can be made.
    _GDBusConnection* connection(std::string& error);
    void forget(_GDBusConnection* dropped);

    std::mutex mutex_;
    const std::string address_;
    _GDBusConnection* bus_ = nullptr;
};

}  // namespace corvel
