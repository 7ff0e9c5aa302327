// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/X11Session.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>

namespace corvel {

// Talks to the X server over Qt's own xcb connection: it writes window properties, reads what the
// window manager publishes and sends it client messages. The methods that are given no connection
// fetch it here and do nothing when it is null, while atom() and supports() need a live one from
// their caller. Replies are malloc'ed by xcb, so unique_ptrs release them with std::free. Requests
// wait in a buffer, which is why the public methods that change something end in xcb_flush().
xcb_connection_t* X11Session::connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// The 0 (only_if_exists) makes the server create a name it does not know, so XCB_ATOM_NONE means a
// failed request and not an unknown hint. Whether a hint is in use has to be read from a property
// or a selection owner. Each call waits for a round trip.
xcb_atom_t X11Session::atom(xcb_connection_t* connection, const char* name) {
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A tool window alone is still listed by some task bars. Qt keeps the states it does not manage
// itself when it maps the window, so these two stay.
void X11Session::skipTaskbar(QWindow& window) {
    xcb_connection_t* x = connection();
    if (x == nullptr || window.isVisible()) return;  // a shown window's states are the WM's
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skipped{atom(x, "_NET_WM_STATE_SKIP_TASKBAR"),
                                            atom(x, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skipped[0] == XCB_ATOM_NONE || skipped[1] == XCB_ATOM_NONE)
        return;
    // Replace drops the states written before. winId() creates the native window when there is
    // none yet, so the property can be set ahead of the first show.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, skipped.size(), skipped.data());
    xcb_flush(x);
}

// Reads WM_CLASS back and writes it whole with only the first half changed. With `instance` "tray"
// and "corvel\0Corvel\0" stored, the terminator is found at 6, the class is "Corvel" and
// "tray\0Corvel\0" is written.
void X11Session::setInstanceName(QWindow& window, const QByteArray& instance) {
    xcb_connection_t* x = connection();
    if (x == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr),
        &std::free);
    if (!reply) return;
    // "instance\0class\0": the class is what follows the first terminator.
    const QByteArray current(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
    const qsizetype end = current.indexOf('\0');
    QByteArray klass = end < 0 ? QByteArray() : current.mid(end + 1);
    if (!klass.isEmpty() && klass.endsWith('\0')) klass.chop(1);
    // A window without WM_CLASS still gives a reply, with no bytes in it; the instance then serves
    // as the class too.
    if (klass.isEmpty()) klass = instance;
    const QByteArray value = instance + '\0' + klass + '\0';
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(value.size()), value.constData());
    xcb_flush(x);
}

bool X11Session::compositing() {
    xcb_connection_t* x = connection();
    if (x == nullptr) return false;
    // The default screen is the number after the display's dot (":0.1"), 0 without one.
    const char* display = std::getenv("DISPLAY");
    const char* dot = display != nullptr ? std::strrchr(display, '.') : nullptr;
    const int screen = dot != nullptr ? std::atoi(dot + 1) : 0;
    const xcb_atom_t manager = atom(x, ("_NET_WM_CM_S" + std::to_string(screen)).c_str());
    if (manager == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, manager), nullptr), &std::free);
    // An unowned selection answers with XCB_WINDOW_NONE and a failed request with no reply: both
    // count as not compositing.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11Session::supports(xcb_connection_t* connection, const char* hint) {
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t wanted = atom(connection, hint);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE || screen == nullptr) return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &std::free);
    // A missing property comes back as a reply of format 0, which counts as not supported.
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four of them.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// "corvel-1_TIME12345" has its last "_TIME" at 8, so the digits start at 13 and give 12345. The
// whole rest must be a number that fits 32 bits: "_TIME12x" and "_TIME4294967296" both give
// XCB_CURRENT_TIME.
std::uint32_t X11Session::startupTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return XCB_CURRENT_TIME;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
    return ok && time <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(time) : XCB_CURRENT_TIME;
}

namespace {

// A startup-notification message ("remove: ID=…") to the root window, in the 20-byte pieces of
// _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO the protocol sends it in.
void sendStartupMessage(xcb_connection_t* x, xcb_window_t from, const QByteArray& message) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_atom_t begin = X11Session::atom(x, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11Session::atom(x, "_NET_STARTUP_INFO");
    if (screen == nullptr || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    QByteArray text = message;
    // The terminator is sent too, as it tells the receiver where the message ends. A text of 19
    // bytes fits one event; one of 20 needs a second event for the terminator alone.
    text.append('\0');
    for (qsizetype offset = 0; offset < text.size(); offset += 20) {
        // Zeroed for each piece, so the bytes after a short last piece are zero.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        // The same window in each piece lets the receiver put the pieces of one message together.
        event.window = from;
        event.type = offset == 0 ? begin : more;
        const QByteArray piece = text.mid(offset, 20);
        std::memcpy(event.data.data8, piece.constData(), static_cast<std::size_t>(piece.size()));
        xcb_send_event(x, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

// A CARDINAL of `window`, none when it has none.
std::optional<std::uint32_t> cardinal(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name) {
    if (name == XCB_ATOM_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // A missing property, or one of another type, also gives a reply but no value, so the length
    // is checked before the read.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Moves `window` to the desktop shown now (_NET_WM_DESKTOP), where it is on another one.
void moveToCurrentDesktop(xcb_connection_t* x, const xcb_screen_t& screen, xcb_window_t window) {
    const xcb_atom_t onDesktop = X11Session::atom(x, "_NET_WM_DESKTOP");
    const std::optional<std::uint32_t> current =
        cardinal(x, screen.root, X11Session::atom(x, "_NET_CURRENT_DESKTOP"));
    const std::optional<std::uint32_t> desktop = cardinal(x, window, onDesktop);
    // 0xFFFFFFFF: on every desktop.
    if (!current || !desktop || *desktop == *current || *desktop == 0xFFFFFFFFu) return;
    // A request to the window manager, which keeps this property for windows it manages. For a
    // window on desktop 2 while 0 is shown, data32[0] is 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = onDesktop;
    event.data.data32[0] = *current;
    event.data.data32[1] = 1;  // from an application
    // This mask on the root window routes the event to the window manager, the client that
    // redirects the root's substructure.
    xcb_send_event(x, 0, screen.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace

void X11Session::activate(QWindow& window, const QByteArray& startupId) {
    xcb_connection_t* x = connection();
    if (x == nullptr) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_atom_t active = atom(x, "_NET_ACTIVE_WINDOW");
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Sent ahead of the activation request, so the window manager gets the move first.
    if (screen != nullptr) moveToCurrentDesktop(x, *screen, id);
    if (screen != nullptr && active != XCB_ATOM_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = active;
        event.data.data32[0] = 1;  // from an application
        event.data.data32[1] = startupTime(startupId);
        xcb_send_event(x, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    // The launch is reported as over even when the activation message could not be sent.
    if (!startupId.isEmpty()) {
        QByteArray quoted = startupId;
        // Backslashes are doubled before quotes are escaped; the other way round would double the
        // ones just added. The id a"b is sent as a\"b.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        sendStartupMessage(x, id, "remove: ID=\"" + quoted + "\"");
    }
    xcb_flush(x);
}

}  // namespace corvel
