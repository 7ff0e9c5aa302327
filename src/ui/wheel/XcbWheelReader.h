// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>

#include "ui/wheel/ScrollValuators.h"
#include "ui/wheel/WheelReader.h"

namespace corvel {

// The wheel under X11, read from the XI2 scroll valuators of the events Qt's xcb plugin asks
// for on its windows (motion and crossing of the master pointers): a native event filter sees
// each event before Qt turns it into a wheel event, and leaves it to Qt. Qt's wheel events
// without a frame (a device without scroll valuators, such as an X server's test pointer,
// whose wheel is buttons 4 to 7) count as they are.
class XcbWheelReader final : public WheelReader, public QAbstractNativeEventFilter {
  public:
    // A child of `parent`, or null (nothing made) without an X server that speaks XI2 to Qt.
    static XcbWheelReader* attach(QObject* parent);
    ~XcbWheelReader() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    XcbWheelReader(QObject* parent, xcb_connection_t* connection, std::uint8_t opcode);
    // Reads the scroll valuators and their positions of `device` (or of every device) anew.
    bool describe(std::uint16_t device);
    void motion(const xcb_generic_event_t* event);
    void entered(const xcb_generic_event_t* event);

    xcb_connection_t* connection_;
    std::uint8_t opcode_;
    ScrollValuators valuators_;
};

}  // namespace corvel
