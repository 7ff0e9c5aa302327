// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel/XcbWheelReader.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <qpa/qplatformwindow.h>
#include <xcb/xinput.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace corvel {
namespace {

// Turns the positions that XI2 scroll valuators report into wheel frames. attach() has describe()
// read where the devices stand before it installs the reader as a native event filter. From then
// on motion events are measured against the state kept in valuators_, while entering one of our
// windows, or an event from a device not yet known, has the positions read anew. Events are
// watched and left for Qt to handle.
double fixed(xcb_input_fp3232_t value) {
    return static_cast<double>(value.integral) + static_cast<double>(value.frac) / 4294967296.0;
}

double fixed(xcb_input_fp1616_t value) {
    // Sixteen bits are the fraction: 98304 gives 1.5.
    return static_cast<double>(value) / 65536.0;
}

QWindow* windowOf(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows()) {
        // winId() would create a platform window where there is none, so the handle is checked
        // first.
        if (window->handle() && window->winId() == id) return window;
    }
    return nullptr;
}

// The X server's pixels to the window's logical ones (Qt's own scaling of the interface).
double logicalScale(const QWindow& window) {
    const QPlatformWindow* platform = window.handle();
    const double ratio = window.devicePixelRatio();
    return platform && ratio > 0 ? platform->devicePixelRatio() / ratio : 1.0;
}

// xcb hands a reply over as malloc'ed memory that the caller has to free.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

XcbWheelReader* XcbWheelReader::attach(QObject* parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present) return nullptr;
    auto* reader = new XcbWheelReader(parent, connection, input->major_opcode);
    // Without an answer Qt did not open XI2 on this connection: its wheel events come from
    // buttons alone, and they count as they are.
    if (!reader->describe(XCB_INPUT_DEVICE_ALL)) {
        delete reader;
        return nullptr;
    }
    QCoreApplication::instance()->installNativeEventFilter(reader);
    return reader;
}

XcbWheelReader::XcbWheelReader(QObject* parent, xcb_connection_t* connection, std::uint8_t opcode)
    : WheelReader(parent), connection_(connection), opcode_(opcode) {}

XcbWheelReader::~XcbWheelReader() {
    // The reader may be deleted as a child of the application, from QObject's destructor, when
    // instance() is already null and there is no filter list to leave.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// Waits for the server, one round trip a call. Without a reply it returns false and leaves
// valuators_ as it was.
bool XcbWheelReader::describe(std::uint16_t device) {
    Owned<xcb_input_xi_query_device_reply_t> reply(
        xcb_input_xi_query_device_reply(connection_, xcb_input_xi_query_device(connection_, device),
                                        nullptr),
        &std::free);
    if (!reply) return false;
    for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem;
         xcb_input_xi_device_info_next(&info)) {
        std::vector<ScrollValuators::Scroller> scrollers;
        std::vector<std::pair<std::uint16_t, double>> positions;
        // A device lists its classes in one mixed sequence: a scroll class says which valuator
        // scrolls and by how much a notch, a valuator class where that valuator stands now. Both
        // are gathered first and handed over together, so their order does not matter.
        for (auto item = xcb_input_xi_device_info_classes_iterator(info.data); item.rem;
             xcb_input_device_class_next(&item)) {
            if (item.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL) {
                const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(item.data);
                scrollers.push_back({scroll->number,
                                     scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_VERTICAL,
                                     fixed(scroll->increment)});
            } else if (item.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) {
                const auto* axis = reinterpret_cast<const xcb_input_valuator_class_t*>(item.data);
                positions.emplace_back(axis->number, fixed(axis->value));
            }
        }
        valuators_.describe(info.data->deviceid, scrollers, positions);
    }
    return true;
}

bool XcbWheelReader::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client instead of the server; masked off, both kinds
    // are recognised.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Generic events of different extensions share one response type, so the opcode tells XI2's
    // from the others.
    if (generic->extension != opcode_) return false;
    switch (generic->event_type) {
        case XCB_INPUT_MOTION:
            motion(event);
            break;
        case XCB_INPUT_ENTER:
            entered(event);
            break;
        case XCB_INPUT_HIERARCHY:
            // Devices came or went: each is read again when an event of it comes.
            valuators_ = ScrollValuators();
            break;
        default:
            break;
    }
    return false;  // always Qt's too
}

void XcbWheelReader::motion(const xcb_generic_event_t* event) {
    const auto* device = reinterpret_cast<const xcb_input_motion_event_t*>(event);
    QWindow* window = windowOf(device->event);
    if (!window) return;
    if (!valuators_.knows(device->sourceid)) {
        // Read now, the position is already past this event: the next one moves.
        describe(device->sourceid);
        return;
    }
    // xcb declares the motion event as the same struct as the button press, so the button press
    // accessors fit it.
    const std::uint32_t* mask = xcb_input_button_press_valuator_mask(device);
    const int words = xcb_input_button_press_valuator_mask_length(device);
    const xcb_input_fp3232_t* data = xcb_input_button_press_axisvalues(device);
    const int count = xcb_input_button_press_axisvalues_length(device);
    std::vector<std::pair<std::uint16_t, double>> values;
    // The mask is sparse and the data packed: with bits 0 and 3 set, data[0] belongs to valuator 0
    // and data[1] to valuator 3. The size of values is therefore also the index of the next datum,
    // and count keeps it within the event.
    for (int bit = 0; bit < words * 32 && static_cast<int>(values.size()) < count; ++bit) {
        if (mask[bit / 32] & (1u << (bit % 32)))
            values.emplace_back(static_cast<std::uint16_t>(bit), fixed(data[values.size()]));
    }
    const std::optional<WheelMotion> moved = valuators_.move(device->sourceid, values);
    if (!moved) return;
    // Applied to the position; the motion goes on as move() gave it.
    const double scale = logicalScale(*window);
    const QPointF at(fixed(device->event_x), fixed(device->event_y));
    announce(WheelFrame{window, at * scale, device->time, *moved});
}

void XcbWheelReader::entered(const xcb_generic_event_t* event) {
    // While the pointer was over another client's windows its valuators went on moving
    // unseen: where they are now is read before the next event over ours.
    const auto* crossing = reinterpret_cast<const xcb_input_enter_event_t*>(event);
    if (windowOf(crossing->event)) describe(crossing->sourceid);
}

}  // namespace corvel
