// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/WlrootsIntegration.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Generated at build time from protocols/.
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

namespace corvel {
namespace {

// Follows the compositor's window list and tells the sink which window is active. The constructor
// connects, asks for the globals and watches the descriptor; from then on readEvents() dispatches
// what arrived, and the C listeners below turn each event into a call on WlrootsIntegration.
// Events for a window gather in its Toplevel until `done`, when committed() applies them and
// report() compares the outcome with reported_. The list can end in two ways: managerFinished()
// keeps the connection and can bind a new manager later, while lost() gives up the connection too.
constexpr std::uint32_t newestVersion = 3;
constexpr std::uint32_t activatedBit = 1u << ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
constexpr std::uint32_t fullScreenBit = 1u << ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;

// The listener data of a handle is the address of its Toplevel in toplevels_, so that element must
// stay where it is for as long as the handle can deliver events.
WlrootsIntegration::Toplevel& toplevelOf(void* data) {
    return *static_cast<WlrootsIntegration::Toplevel*>(data);
}

const wl_registry_listener registryListener{
    [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
        static_cast<WlrootsIntegration*>(data)->global(name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) {
        static_cast<WlrootsIntegration*>(data)->globalRemoved(name);
    },
};

const wl_callback_listener listedListener{
    [](void* data, wl_callback* callback, std::uint32_t) {
        // The callback fires once and is freed here. listed() then clears listing_, which keeps
        // lost() from freeing it a second time.
        wl_callback_destroy(callback);
        static_cast<WlrootsIntegration*>(data)->listed();
    },
};

const zwlr_foreign_toplevel_handle_v1_listener toplevelListener{
    .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    .app_id = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                 const char* appId) { toplevelOf(data).pendingAppId = appId ? appId : ""; },
    .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .state =
        [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
            // Folds the array of state numbers into one bit each: the values 2 and 3 give 4 | 8 =
            // 12. The event carries the full set, so the bits start from zero and a state that is
            // no longer listed drops out. Numbers from 32 up are skipped, as shifting a 32-bit
            // value that far is undefined.
            std::uint32_t bits = 0;
            const auto* values = static_cast<const std::uint32_t*>(states->data);
            for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
                if (values[i] < 32) bits |= 1u << values[i];
            toplevelOf(data).pendingStates = bits;
        },
    .done =
        [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto& toplevel = toplevelOf(data);
            toplevel.owner->committed(toplevel);
        },
    .closed =
        [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto& toplevel = toplevelOf(data);
            toplevel.owner->closed(toplevel);
        },
    .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
};

const zwlr_foreign_toplevel_manager_v1_listener managerListener{
    .toplevel =
        [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
            static_cast<WlrootsIntegration*>(data)->toplevelAdded(handle);
        },
    .finished =
        [](void* data, zwlr_foreign_toplevel_manager_v1*) {
            static_cast<WlrootsIntegration*>(data)->managerFinished();
        },
};

TrackerStatus statusOf(TrackerStatus::State state, const char* why = nullptr) {
    return {TrackerStatus::Integration::wlroots, state, why ? UserMessage(why) : UserMessage(), {}};
}

}  // namespace

WlrootsIntegration::WlrootsIntegration(RunLoop& runLoop, DescriptorWatcher& watcher, Sink sink,
                                       const std::string& display)
    : runLoop_(runLoop), watcher_(watcher), sink_(std::move(sink)) {
    // A null name lets libwayland choose the display from the environment.
    display_ = wl_display_connect(display.empty() ? nullptr : display.c_str());
    // Without a display the other pointers stay null and no watch is set. The object still exists,
    // and its destructor has nothing to free.
    if (!display_) {
        sink_.status(statusOf(TrackerStatus::State::unavailable,
                              "Corvel cannot reach the Wayland compositor."));
        return;
    }
    sink_.status(statusOf(TrackerStatus::State::connecting));
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // Answered once every global has been announced.
    listing_ = wl_display_sync(display_);
    wl_callback_add_listener(listing_, &listedListener, this);
    // The watch comes after the listeners, so events are read only once there is somebody to
    // receive them.
    watch_ = watcher_.watchReadable(wl_display_get_fd(display_), [this] { readEvents(); });
    // Requests are only buffered until they are flushed. Without this the compositor would not see
    // them, would send nothing back, and the descriptor would not become readable.
    flush();
}

// The watch goes first so that readEvents() cannot be called on a display being taken down. The
// proxies follow while the display still exists, and the flush sends the last requests before the
// connection closes.
WlrootsIntegration::~WlrootsIntegration() {
    watch_.reset();
    if (!display_) return;
    for (Toplevel& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    if (manager_) {
        zwlr_foreign_toplevel_manager_v1_stop(manager_);
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    }
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

// Called when the descriptor is readable, because wl_display_dispatch() blocks while there is
// nothing to read. The listeners run inside it and may queue requests such as a bind or a destroy,
// which the flush afterwards sends.
void WlrootsIntegration::readEvents() {
    if (!display_) return;
    if (wl_display_dispatch(display_) < 0) {
        lost();
        return;
    }
    flush();
}

void WlrootsIntegration::flush() {
    // EAGAIN means that the socket is full: the rest stays buffered and goes out with a later
    // flush. Any other error is taken as the end of the connection.
    if (display_ && wl_display_flush(display_) < 0 && errno != EAGAIN) lost();
}

void WlrootsIntegration::global(std::uint32_t name, const char* interface, std::uint32_t version) {
    // Only the first manager is bound. managerFinished() sets manager_ back to null, which lets a
    // global announced later through here again.
    if (manager_ || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
        return;
    // Binds the lower of the two versions: an offer of 5 gives 3, an offer of 2 gives 2. A higher
    // one could bring events for which the listeners here have no entry.
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry_, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, newestVersion)));
    managerName_ = name;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
    // The list comes in as toplevel events; they say which window is active.
    if (!listing_) sink_.status(statusOf(TrackerStatus::State::tracking));
}

void WlrootsIntegration::globalRemoved(std::uint32_t name) {
    // Globals are removed by number, and other globals come and go too. After a `finished` event
    // manager_ is already null, so the removal that may follow does not withdraw the list twice.
    if (manager_ && name == managerName_) managerFinished();
}

void WlrootsIntegration::listed() {
    listing_ = nullptr;
    if (manager_) {
        sink_.status(statusOf(TrackerStatus::State::tracking));
    } else {
        sink_.status(statusOf(TrackerStatus::State::unavailable,
                              "This Wayland compositor does not tell other programs which window "
                              "is active."));
    }
}

void WlrootsIntegration::toplevelAdded(zwlr_foreign_toplevel_handle_v1* handle) {
    // A std::list keeps its elements in place as others are added or removed, which the pointer
    // given to the listener relies on. A vector would move them as it grows.
    Toplevel& toplevel = toplevels_.emplace_back();
    toplevel.handle = handle;
    toplevel.owner = this;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, &toplevel);
}

void WlrootsIntegration::committed(Toplevel& toplevel) {
    // Only what the batch contained is replaced: a `done` after a state change alone keeps the app
    // id from before. Moving the string out leaves the optional engaged, so both are reset below;
    // otherwise the next batch would apply an emptied id.
    if (toplevel.pendingAppId) toplevel.appId = std::move(*toplevel.pendingAppId);
    if (toplevel.pendingStates) toplevel.states = *toplevel.pendingStates;
    toplevel.pendingAppId.reset();
    toplevel.pendingStates.reset();
    report();
}

void WlrootsIntegration::closed(Toplevel& toplevel) {
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    // Matched by address, as two windows may share an app id and states. The reference is dangling
    // after this, so nothing below may use it.
    toplevels_.remove_if([&toplevel](const Toplevel& t) { return &t == &toplevel; });
    report();
}

void WlrootsIntegration::managerFinished() {
    // The handles are freed before the manager, and the list is cleared so that no element keeps a
    // freed handle. The registry and the connection stay, so a new manager can still be announced.
    for (Toplevel& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    toplevels_.clear();
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    withdraw("The compositor withdrew its list of windows.");
}

// Works out the active window afresh from the whole list and passes it on only if it differs from
// the last one sent. When focus moves, the old window's `done` may come first: no window is
// activated then and the sink gets an empty value, followed by the new window with its own `done`.
void WlrootsIntegration::report() {
    std::optional<WindowIdentity> window;
    for (const Toplevel& toplevel : toplevels_) {
        if (!(toplevel.states & activatedBit)) continue;
        // The search ends here with no window, so the sink is told that none is known and does not
        // keep the previous one as active.
        if (toplevel.appId.empty()) break;  // its id is not known yet
        WindowIdentity identity;
        identity.appId = toplevel.appId;
        identity.fullScreen = (toplevel.states & fullScreenBit) != 0;
        window = std::move(identity);
        break;
    }
    // The comparison covers the app id and full screen. Two windows of one application in the same
    // state look alike, so switching between them sends nothing.
    if (window == reported_) return;
    reported_ = window;
    sink_.window(std::move(window));
}

void WlrootsIntegration::withdraw(const char* why) {
    // The sink hears that the window is gone only if it was last told of one, and before the
    // status changes.
    if (reported_) sink_.window(std::nullopt);
    reported_.reset();
    sink_.status(statusOf(TrackerStatus::State::unavailable, why));
}

// Frees the proxies by hand and closes the connection on a later turn. It can run inside
// readEvents(), which the watch calls, so destroying the watch here would destroy the callback
// while it runs.
void WlrootsIntegration::lost() {
    // The proxies are ours to free, connection or not.
    if (listing_) wl_callback_destroy(listing_);
    listing_ = nullptr;
    for (Toplevel& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    toplevels_.clear();
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    if (registry_) wl_registry_destroy(registry_);
    registry_ = nullptr;
    // The watch may be the caller: it and the descriptor go on a later turn.
    runLoop_.post(
        [watch = std::shared_ptr<DescriptorWatch>(std::move(watch_)), display = display_] {
            if (display) wl_display_disconnect(display);
        });
    // From now on readEvents() and flush() return at once, and the destructor does not disconnect
    // a second time.
    display_ = nullptr;
    withdraw("The Wayland compositor closed Corvel's connection.");
}

}  // namespace corvel
