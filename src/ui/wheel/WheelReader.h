// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include <QObject>
#include <QPointF>

#include "ui/wheel/WheelMotion.h"

class QWheelEvent;
class QWindow;

namespace corvel {

// One frame of wheel input, read from the window system beside Qt's own wheel events: the
// window under the pointer, where in it, when, and how far the wheel moved.
struct WheelFrame {
    QWindow* window = nullptr;
    QPointF position;  // in the window's logical pixels, as Qt's item coordinates map to
    // The window system's input clock in milliseconds, which Qt's wheel events carry as their
    // timestamps.
    quint32 time = 0;
    WheelMotion motion;
};

// Reads the wheel of the program's windows from the window system itself, where Qt's wheel
// events lose what a high-resolution wheel or a smoothed glide sends: Qt 6.4 rounds each
// Wayland frame to whole units of its angle and truncates each X11 one. What reads it then
// moves by `frame`s and leaves the Qt events they stand for alone (`reads`); every Qt event
// no frame stands for (the reader not attached to the window yet, a device without smooth
// scrolling) still counts as it is.
class WheelReader : public QObject {
    Q_OBJECT

  public:
    // The reader for the window system the application runs on (Wayland or X11), made on the
    // first call and kept with the application; null where there is none or it cannot attach
    // (offscreen, as the tests and pictures run), so that only Qt's own events count there.
    static WheelReader* forApplication();

    // Takes in what the window system has delivered and announces its frames, so that they
    // come before the Qt event they stand for.
    virtual void readPending() {}
    // Whether a frame of this reader stands for `event`, delivered in `window`: one came there
    // at its time.
    virtual bool reads(const QWheelEvent& event, const QWindow* window) const;

  Q_SIGNALS:
    void frame(const corvel::WheelFrame& frame);

  protected:
    using QObject::QObject;

    void announce(const WheelFrame& frame);

  private:
    struct Announced {
        const QWindow* window = nullptr;  // compared, never used
        quint32 time = 0;
    };
    // The last frames, for the Qt events that come after them.
    std::array<Announced, 16> recent_{};
    std::size_t next_ = 0;
};

}  // namespace corvel
