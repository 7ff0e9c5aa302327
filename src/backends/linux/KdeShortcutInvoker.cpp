// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/KdeShortcutInvoker.h"

#include <gio/gio.h>

#include <utility>

namespace corvel {

namespace {

// Invokes a named shortcut on a component's D-Bus object and reports the outcome as a Status.
// invoke borrows a counted reference from connection, which makes bus_ on demand under mutex_,
// then waits for the reply with the mutex released, so one slow answer doesn't hold up calls from
// other threads. A connection found closed goes through forget and the call is tried again;
// takeMessage turns a GLib error into text and frees it.
std::string takeMessage(GError* error) {
    if (!error) return "unknown error";
    g_dbus_error_strip_remote_error(error);  // the bus's error name says nothing to a user
    std::string message = error->message;
    g_error_free(error);
    return message;
}

}  // namespace

KdeShortcutInvoker::KdeShortcutInvoker(std::string address) : address_(std::move(address)) {}

KdeShortcutInvoker::~KdeShortcutInvoker() {
    if (bus_) g_object_unref(bus_);
}

KdeShortcutInvoker& KdeShortcutInvoker::shared() {
    static KdeShortcutInvoker invoker;
    return invoker;
}

GDBusConnection* KdeShortcutInvoker::connection(std::string& error) {
    const std::lock_guard lock(mutex_);
    if (bus_ && g_dbus_connection_is_closed(bus_)) {
        g_object_unref(bus_);
        bus_ = nullptr;
    }
    if (!bus_) {
        GError* failure = nullptr;
        gchar* address = address_.empty() ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION,
                                                                            nullptr, &failure)
                                          : g_strdup(address_.c_str());
        if (address) {
            bus_ = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &failure);
            g_free(address);
        }
        if (!bus_) {
            error = takeMessage(failure);
            return nullptr;
        }
        g_dbus_connection_set_exit_on_close(bus_, FALSE);
    }
    // The caller owns this reference and must unref it. It keeps the connection alive during a
    // call even if another thread's forget releases bus_ meanwhile.
    return static_cast<GDBusConnection*>(g_object_ref(bus_));
}

void KdeShortcutInvoker::forget(GDBusConnection* dropped) {
    const std::lock_guard lock(mutex_);
    // Two threads can fail on the same closed connection. The first clears bus_ and may already
    // have a new one in place, which the second must not discard.
    if (bus_ != dropped) return;  // already replaced
    g_object_unref(bus_);
    bus_ = nullptr;
}

Status KdeShortcutInvoker::invoke(std::string_view component, std::string_view name) {
    const std::string path = "/component/" + std::string(component);
    const std::string shortcut(name);
    // An object path element takes only ASCII letters, digits and underscores: "kwin" passes,
    // while an empty name or one with a dot fails here.
    if (!g_variant_is_object_path(path.c_str()))
        return Status::failure("\"" + std::string(component) + "\" is not a component name");
    // The GVariant string below must be valid UTF-8. Passing the size also refuses an embedded
    // NUL, at which c_str() would be cut short.
    if (!g_utf8_validate(shortcut.data(), static_cast<gssize>(shortcut.size()), nullptr))
        return Status::failure("the shortcut's name is not valid UTF-8");
    const std::string serviceName(service);
    const std::string interfaceName(interface);

    for (int attempt = 0;; ++attempt) {
        std::string error;
        GDBusConnection* bus = connection(error);
        if (!bus) return Status::failure("no session bus: " + error);
        GError* failure = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, serviceName.c_str(), path.c_str(), interfaceName.c_str(), "invokeShortcut",
            g_variant_new("(s)", shortcut.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs,
            nullptr, &failure);
        if (reply) {
            g_variant_unref(reply);
            g_object_unref(bus);
            return Status::success();
        }
        // Has to be read before takeMessage, which frees the error.
        const bool dropped = failure && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CLOSED);
        if (dropped) forget(bus);
        g_object_unref(bus);
        std::string message = takeMessage(failure);
        // Only a closed connection on attempt 0 loops; attempt 1 returns whatever happens. A
        // timeout is not repeated, as the service may still act on the first call.
        if (!dropped || attempt > 0) return Status::failure(std::move(message));
    }
}

}  // namespace corvel
