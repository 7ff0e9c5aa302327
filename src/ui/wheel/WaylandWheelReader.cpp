// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel/WaylandWheelReader.h"

#include <algorithm>
#include <cstring>

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>
#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "ui/wheel/WaylandWheelFrames.h"

namespace corvel {
namespace {

// Seat version 8 brings the high-resolution counts; nothing later is needed.
#ifdef WL_POINTER_AXIS_VALUE120_SINCE_VERSION
constexpr std::uint32_t highestSeatVersion = WL_POINTER_AXIS_VALUE120_SINCE_VERSION;
#else
// The listener built from these headers has no slot for the high-resolution event, so the seat
// stays below the version that sends it.
constexpr std::uint32_t highestSeatVersion = 7;
#endif

// Compares native surfaces, since the reader's own pointer names a wl_surface and knows nothing of
// Qt. Null when no window has that surface; endFrame() then drops the motion.
QWindow* windowOf(wl_surface* surface) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!surface || !native) return nullptr;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && native->nativeResourceForWindow("surface", window) == surface)
            return window;
    }
    return nullptr;
}

// Surface coordinates to the window's logical ones: they differ only where Qt scales the
// interface itself (QT_SCALE_FACTOR), not by the output's scale.
double logicalScale(const QWindow& window) {
    const QPlatformWindow* platform = window.handle();
    const double ratio = window.devicePixelRatio();
    // With QT_SCALE_FACTOR=2 on an output of scale 1 the two ratios are 1 and 2, so surface x 100
    // becomes 50. On an output of scale 2 without Qt's own scaling both are 2, and nothing
    // changes.
    return platform && ratio > 0 ? platform->devicePixelRatio() / ratio : 1.0;
}

QPointF surfacePoint(wl_fixed_t x, wl_fixed_t y) {
    return {wl_fixed_to_double(x), wl_fixed_to_double(y)};
}

}  // namespace

// One seat of the compositor, bound for this reader, with its pointer while it has one.
struct WaylandWheelReader::Seat {
    // Not owned: the reader holds its seats and clears them in its destructor.
    WaylandWheelReader* reader = nullptr;
    std::uint32_t name = 0;
    // The version bound, which can be lower than the one the compositor offers. It decides which
    // release requests exist and whether frame events come.
    std::uint32_t version = 0;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    // Turns null by itself when the window is destroyed between an enter and a frame.
    QPointer<QWindow> focus;
    QPointF position;        // surface coordinates
    std::uint32_t time = 0;  // of the frame's axis events
    WaylandWheelFrames frames;

    // The pointer goes before the seat it came from. Where the bound version has a release request
    // the compositor is told; the older call frees the client's side alone.
    ~Seat() {
        releasePointer();
        if (!seat) return;
        if (version >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat);
        else
            wl_seat_destroy(seat);
    }

    void releasePointer() {
        if (!pointer) return;
        if (version >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer);
        else
            wl_pointer_destroy(pointer);
        // Null again, so that capabilities() asks for a new pointer when one returns. The focus
        // goes too, as a released pointer gets no leave event.
        pointer = nullptr;
        focus.clear();
    }

    void endFrame() {
        // Taken before the focus is checked, so that a frame over no window of ours is ended as
        // well.
        const std::optional<WheelMotion> motion = frames.frame();
        QWindow* window = focus.data();
        if (!motion || !window) return;
        const double scale = logicalScale(*window);
        WheelMotion logical = *motion;
        // Pixels are lengths on the surface and are scaled; notches stay as they are. At a scale
        // of 0.5, 30 pixels become 15.
        logical.pixelsX *= scale;
        logical.pixelsY *= scale;
        reader->announce(WheelFrame{window, position * scale, time, logical});
    }

    // The address given to both listeners. It holds while seats_ grows, because the vector moves
    // the unique_ptr and not the Seat.
    static Seat& of(void* data) { return *static_cast<Seat*>(data); }

    static void enter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) {
        of(data).focus = windowOf(surface);
        of(data).position = surfacePoint(x, y);
    }
    static void leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        of(data).focus.clear();
    }
    static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        of(data).position = surfacePoint(x, y);
    }
    // Empty but needed: libwayland aborts on an event whose listener entry is null.
    static void button(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t) {}
    static void axis(void* data, wl_pointer*, std::uint32_t time, std::uint32_t axis,
                     wl_fixed_t value) {
        Seat& seat = of(data);
        seat.time = time;
        seat.frames.axis(axis, wl_fixed_to_double(value));
        // Before version 5 there are no frames: each event is one.
        if (seat.version < WL_POINTER_FRAME_SINCE_VERSION) seat.endFrame();
    }
    static void frame(void* data, wl_pointer*) { of(data).endFrame(); }
    static void axisSource(void* data, wl_pointer*, std::uint32_t source) {
        of(data).frames.source(source);
    }
    static void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void axisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t steps) {
        of(data).frames.discrete(axis, steps);
    }
    static void axisValue120(void* data, wl_pointer*, std::uint32_t axis, std::int32_t value) {
        of(data).frames.value120(axis, value);
    }
    static void axisRelativeDirection(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}

    // Static because libwayland keeps the address of a listener, not a copy.
    static constexpr wl_pointer_listener pointerListener = {
        .enter = enter,
        .leave = leave,
        .motion = motion,
        .button = button,
        .axis = axis,
        .frame = frame,
        .axis_source = axisSource,
        .axis_stop = axisStop,
        .axis_discrete = axisDiscrete,
#ifdef WL_POINTER_AXIS_VALUE120_SINCE_VERSION
        .axis_value120 = axisValue120,
#endif
#ifdef WL_POINTER_AXIS_RELATIVE_DIRECTION_SINCE_VERSION
        .axis_relative_direction = axisRelativeDirection,
#endif
    };

    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        Seat& seat = of(data);
        const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
        // Capabilities can be announced again while the pointer exists, and a second pointer would
        // bring each frame twice. The new one inherits the seat's queue.
        if (hasPointer && !seat.pointer) {
            seat.pointer = wl_seat_get_pointer(seat.seat);
            wl_pointer_add_listener(seat.pointer, &pointerListener, &seat);
        } else if (!hasPointer) {
            seat.releasePointer();
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}

    static constexpr wl_seat_listener seatListener = {.capabilities = capabilities,
                                                      .name = seatName};
};

WaylandWheelReader* WaylandWheelReader::attach(QObject* parent) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
               : nullptr;
    return display ? new WaylandWheelReader(parent, display) : nullptr;
}

WaylandWheelReader::WaylandWheelReader(QObject* parent, wl_display* display)
    : WheelReader(parent), display_(display), queue_(wl_display_create_queue(display)) {
    static constexpr wl_registry_listener registryListener = {.global = global,
                                                              .global_remove = globalRemoved};
    // Asked through a wrapper on the queue, so that no event of the registry (or of what it
    // binds) can land on Qt's queue before it is moved.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    // A new proxy inherits the queue of the one that creates it: the registry from the wrapper, a
    // seat from the registry, a pointer from its seat.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry_, &registryListener, this);
    // Sends the request without waiting for the answer, so seats_ stays empty until a later
    // readPending() dispatches the globals.
    wl_display_flush(display_);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &WaylandWheelReader::readPending);
    }
}

WaylandWheelReader::~WaylandWheelReader() {
    // The order matters: the seats go first, so that their release requests are in the buffer when
    // it is flushed, and the queue goes last, after the proxies that use it.
    seats_.clear();
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
}

void WaylandWheelReader::global(void* data, wl_registry* registry, std::uint32_t name,
                                const char* interface, std::uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
    auto* reader = static_cast<WaylandWheelReader*>(data);
    auto seat = std::make_unique<Seat>();
    seat->reader = reader;
    seat->name = name;
    // A compositor offering 9 is bound at no more than highestSeatVersion, and one offering 4 at
    // 4, where each axis event then counts as a frame.
    seat->version = std::min(version, highestSeatVersion);
    seat->seat =
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, seat->version));
    wl_seat_add_listener(seat->seat, &Seat::seatListener, seat.get());
    reader->seats_.push_back(std::move(seat));
}

// Called for any global that goes; a name that is no seat's erases nothing. Erasing a seat runs
// its destructor, which gives up its pointer too.
void WaylandWheelReader::globalRemoved(void* data, wl_registry*, std::uint32_t name) {
    std::erase_if(static_cast<WaylandWheelReader*>(data)->seats_,
                  [name](const std::unique_ptr<Seat>& seat) { return seat->name == name; });
}

// The dispatch returns the number of events handled, or -1 on an error. Neither an error nor an
// empty queue leads to a flush.
void WaylandWheelReader::readPending() {
    // Never reads the connection itself (Qt's thread does): only what is already queued. What
    // it answers (a seat bound, a pointer asked for) goes out at once.
    if (wl_display_dispatch_queue_pending(display_, queue_) > 0) wl_display_flush(display_);
}

}  // namespace corvel
