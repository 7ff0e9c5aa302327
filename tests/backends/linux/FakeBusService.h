// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ThreadHandOff.h"

namespace corvel::test {

// A service as far as its callers see it: it owns `name` on the bus and answers the method
// calls `answer` takes (returning a reply body, a floating GVariant or null for an empty one;
// or setting `error` to refuse); other messages pass. It answers from GDBus's own thread, so
// the test needs no loop of its own; `answer` must be safe to call from there.
class FakeBusService {
  public:
    using Answer = std::function<bool(GDBusMessage* call, GVariant*& reply, std::string& error)>;

    FakeBusService(const std::string& address, const char* name, Answer answer)
        : answer_(std::move(answer)) {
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
        handOver(this);
        filter_ = g_dbus_connection_add_filter(connection_, &FakeBusService::filter, this, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name, 0U), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!owned) {
            ADD_FAILURE() << "the service cannot own its name: " << error->message;
            g_error_free(error);
            return;
        }
        g_variant_unref(owned);
    }
    ~FakeBusService() {
        if (!connection_) return;
        g_dbus_connection_remove_filter(connection_, filter_);
        // A filter already running finishes before the connection's thread closes it.
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        takeOver(this);
        g_object_unref(connection_);
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

  private:
    static GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message,
                                gboolean incoming, gpointer data) {
        const HandedOver handed(data);
        auto* self = static_cast<FakeBusService*>(data);
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        GVariant* body = nullptr;
        std::string error;
        if (!self->answer_(message, body, error)) return message;
        GDBusMessage* reply =
            error.empty() ? g_dbus_message_new_method_reply(message)
                          : g_dbus_message_new_method_error(
                                message, "org.freedesktop.DBus.Error.Failed", "%s", error.c_str());
        if (body && error.empty()) g_dbus_message_set_body(reply, body);
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    Answer answer_;
    GDBusConnection* connection_ = nullptr;
    guint filter_ = 0;
};

}  // namespace corvel::test
