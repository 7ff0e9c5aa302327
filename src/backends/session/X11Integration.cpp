// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/X11Integration.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace corvel {
namespace {

constexpr int deepestClient = 8;  // frames nest a client two or three levels down
constexpr std::uint32_t toplevelEvents = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

template <class Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

std::string propertyText(xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

}  // namespace

struct X11Integration::Atoms {
    xcb_atom_t activeWindow = XCB_NONE;
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t fullScreen = XCB_NONE;
    xcb_atom_t pid = XCB_NONE;
    xcb_atom_t gtkApplicationId = XCB_NONE;
    xcb_atom_t kdeDesktopFile = XCB_NONE;
    xcb_atom_t windowType = XCB_NONE;
    xcb_atom_t dockType = XCB_NONE;
    xcb_atom_t desktopType = XCB_NONE;
};

X11Integration::X11Integration(RunLoop& runLoop, DescriptorWatcher& watcher, Sink sink,
                               const std::string& display)
    : runLoop_(runLoop), watcher_(watcher), sink_(std::move(sink)) {
    connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        TrackerStatus status{TrackerStatus::Integration::x11,
                             TrackerStatus::State::unavailable,
                             UserMessage("Corvel cannot reach the X server."),
                             {}};
        sink_.status(status);
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    atoms_ = std::make_unique<Atoms>();
    const std::array<std::pair<const char*, xcb_atom_t*>, 9> names{{
        {"_NET_ACTIVE_WINDOW", &atoms_->activeWindow},
        {"_NET_WM_STATE", &atoms_->wmState},
        {"_NET_WM_STATE_FULLSCREEN", &atoms_->fullScreen},
        {"_NET_WM_PID", &atoms_->pid},
        {"_GTK_APPLICATION_ID", &atoms_->gtkApplicationId},
        {"_KDE_NET_WM_DESKTOP_FILE", &atoms_->kdeDesktopFile},
        {"_NET_WM_WINDOW_TYPE", &atoms_->windowType},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms_->dockType},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms_->desktopType},
    }};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [name, atom] : names)
        cookies.push_back(
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        Freed<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(connection_, cookies[i], nullptr)};
        if (reply) *names[i].second = reply->atom;
    }

    // New top-level windows (SubstructureNotify), the active window (PropertyChange) and the
    // pointer coming back to the background.
    const std::uint32_t rootEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | toplevelEvents;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    Freed<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr)};
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.reply);
        for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i)
            watchToplevel(children[i]);
    }
    xcb_flush(connection_);

    watch_ = watcher_.watchReadable(xcb_get_file_descriptor(connection_), [this] { readEvents(); });
    sink_.status({TrackerStatus::Integration::x11, TrackerStatus::State::tracking, {}, {}});
    lookUp();
}

X11Integration::~X11Integration() {
    *alive_ = false;
    watch_.reset();
    if (connection_) xcb_disconnect(connection_);
}

void X11Integration::watchToplevel(std::uint32_t window) {
    toplevels_.insert(window);
    std::uint32_t mask = toplevelEvents;
    if (client_ == window) mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

void X11Integration::readEvents() {
    if (!connection_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) lost("The X server closed Corvel's connection.");
}

void X11Integration::handle(const void* generic) {
    const auto& event = *static_cast<const xcb_generic_event_t*>(generic);
    switch (event.response_type & 0x7f) {
        case 0:  // an error, mostly a window gone before our request reached it
            break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
            scheduleLookup();
            break;
        case XCB_CREATE_NOTIFY: {
            const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            if (created.parent == root_) watchToplevel(created.window);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& moved = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (moved.parent == root_) {
                watchToplevel(moved.window);
            } else {
                toplevels_.erase(moved.window);
            }
            scheduleLookup();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            toplevels_.erase(gone.window);
            if (client_ == gone.window) {
                client_.reset();
                scheduleLookup();
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if ((changed.window == root_ && changed.atom == atoms_->activeWindow) ||
                changed.window == client_)
                scheduleLookup();
            break;
        }
        default:
            break;
    }
}

void X11Integration::scheduleLookup() {
    // Everything the server sent in one read becomes one look.
    if (lookupScheduled_) return;
    lookupScheduled_ = true;
    runLoop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        lookupScheduled_ = false;
        if (connection_) lookUp();
    });
}

void X11Integration::lookUp() {
    // Over the desktop's background, and over its panels (a tray on its way to Corvel's quick
    // controls), the focused window's settings hold.
    std::optional<std::uint32_t> client = clientUnderPointer();
    if (client && isPanel(*client)) client.reset();
    if (!client) client = activeClient();
    follow(client);
    std::optional<WindowIdentity> window;
    if (client) {
        WindowIdentity identity = identify(*client);
        if (identity.known()) window = std::move(identity);
    }
    xcb_flush(connection_);
    if (window == reported_) return;
    reported_ = window;
    sink_.window(std::move(window));
}

std::optional<std::uint32_t> X11Integration::clientUnderPointer() {
    Freed<xcb_query_pointer_reply_t> pointer{
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)};
    if (!pointer || !pointer->same_screen || pointer->child == XCB_NONE) return std::nullopt;
    const std::int16_t x = pointer->root_x;
    const std::int16_t y = pointer->root_y;

    auto helper = [this](xcb_window_t window) {
        Freed<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr)};
        return !attributes || attributes->override_redirect ||
               attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY ||
               attributes->map_state != XCB_MAP_STATE_VIEWABLE;
    };
    xcb_window_t toplevel = pointer->child;
    if (helper(toplevel)) {
        // A menu or tooltip is over it: the application is the window below.
        toplevel = XCB_NONE;
        Freed<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr)};
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.reply);
        for (int i = xcb_query_tree_children_length(tree.reply) - 1; i >= 0; --i) {
            if (children[i] == pointer->child || helper(children[i])) continue;
            Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(
                connection_, xcb_get_geometry(connection_, children[i]), nullptr)};
            if (!geometry) continue;
            const int border = geometry->border_width;
            if (x >= geometry->x && y >= geometry->y &&
                x < geometry->x + geometry->width + 2 * border &&
                y < geometry->y + geometry->height + 2 * border) {
                toplevel = children[i];
                break;
            }
        }
        if (toplevel == XCB_NONE) return std::nullopt;
    }
    return clientOf(toplevel);
}

std::optional<std::uint32_t> X11Integration::activeClient() {
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atoms_->activeWindow, XCB_ATOM_WINDOW, 0, 1),
        nullptr)};
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
        return std::nullopt;
    const xcb_window_t active =
        *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
    if (active == XCB_NONE || !hasClass(active)) return std::nullopt;
    return active;
}

// A dock (a panel, a task bar) or the desktop's own window: part of the desktop, no
// application the user works in.
bool X11Integration::isPanel(std::uint32_t window) {
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atoms_->windowType, XCB_ATOM_ATOM, 0, 16),
        nullptr)};
    if (!reply || reply->format != 32) return false;
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
    const int count = xcb_get_property_value_length(reply.reply) / 4;
    for (int i = 0; i < count; ++i) {
        if (types[i] == atoms_->dockType || types[i] == atoms_->desktopType) return true;
    }
    return false;
}

bool X11Integration::hasClass(std::uint32_t window) {
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 0),
        nullptr)};
    return reply && reply->type == XCB_ATOM_STRING;
}

std::optional<std::uint32_t> X11Integration::clientOf(std::uint32_t toplevel) {
    xcb_window_t window = toplevel;
    for (int depth = 0; depth < deepestClient; ++depth) {
        if (hasClass(window)) return window;
        Freed<xcb_query_pointer_reply_t> pointer{
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), nullptr)};
        if (pointer && pointer->child != XCB_NONE) {
            window = pointer->child;
            continue;
        }
        // Over the frame's border or title: the client is the frame's child that has a class.
        Freed<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.reply);
        std::optional<xcb_window_t> next;
        for (int i = xcb_query_tree_children_length(tree.reply) - 1; i >= 0; --i) {
            if (hasClass(children[i])) return children[i];
            if (!next) next = children[i];
        }
        if (!next) return std::nullopt;
        window = *next;
    }
    return std::nullopt;
}

WindowIdentity X11Integration::identify(std::uint32_t client) {
    auto ask = [this, client](xcb_atom_t property, xcb_atom_t type, std::uint32_t length) {
        return xcb_get_property(connection_, 0, client, property, type, 0, length);
    };
    const auto classCookie = ask(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
    const auto pidCookie = ask(atoms_->pid, XCB_ATOM_CARDINAL, 1);
    const auto stateCookie = ask(atoms_->wmState, XCB_ATOM_ATOM, 32);
    const auto gtkCookie = ask(atoms_->gtkApplicationId, XCB_GET_PROPERTY_TYPE_ANY, 256);
    const auto kdeCookie = ask(atoms_->kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY, 256);

    WindowIdentity identity;
    {
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, classCookie, nullptr)};
        // "instance\0class\0"
        const std::string text = propertyText(reply.reply);
        const auto nul = text.find('\0');
        identity.wmInstance = text.substr(0, nul);
        if (nul != std::string::npos) {
            std::string rest = text.substr(nul + 1);
            identity.wmClass = rest.substr(0, rest.find('\0'));
        }
    }
    {
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, pidCookie, nullptr)};
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.reply) >= 4)
            identity.pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
    }
    {
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, stateCookie, nullptr)};
        if (reply && reply->format == 32) {
            const auto* states =
                static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
            const int count = xcb_get_property_value_length(reply.reply) / 4;
            for (int i = 0; i < count; ++i)
                if (states[i] == atoms_->fullScreen) identity.fullScreen = true;
        }
    }
    for (const auto cookie : {gtkCookie, kdeCookie}) {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(connection_, cookie, nullptr)};
        std::string id = propertyText(reply.reply);
        if (const auto nul = id.find('\0'); nul != std::string::npos) id.erase(nul);
        if (!id.empty()) identity.desktopIds.push_back(std::move(id));
    }
    return identity;
}

void X11Integration::follow(std::optional<std::uint32_t> client) {
    if (client == client_) return;
    auto select = [this](std::uint32_t window, bool followed) {
        std::uint32_t mask = toplevels_.contains(window) ? toplevelEvents : 0;
        if (followed) mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    };
    if (client_) select(*client_, false);
    client_ = client;
    if (client_) select(*client_, true);
}

void X11Integration::lost(const char* why) {
    // The watch may be the caller: it and the descriptor go on a later turn, or when that
    // turn never comes (the program quits first) with the task.
    auto watch = std::shared_ptr<DescriptorWatch>(std::move(watch_));
    auto connection = std::shared_ptr<xcb_connection_t>(connection_, xcb_disconnect);
    runLoop_.post([watch = std::move(watch), connection = std::move(connection)]() mutable {
        watch.reset();
        connection.reset();
    });
    connection_ = nullptr;
    client_.reset();
    if (reported_) sink_.window(std::nullopt);
    reported_.reset();
    sink_.status(
        {TrackerStatus::Integration::x11, TrackerStatus::State::unavailable, UserMessage(why), {}});
}

}  // namespace corvel
