// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel/WheelReader.h"

#include <algorithm>

#include <QGuiApplication>
#include <QWheelEvent>

#include "ui/wheel/WaylandWheelReader.h"
#include "ui/wheel/XcbWheelReader.h"

namespace corvel {

// Makes the application's wheel reader on first use and ties its frames to Qt's wheel events.
// announce() notes a frame's window and time before it emits the frame, and reads() later looks
// for a Qt event among those notes by the same pair.
WheelReader* WheelReader::forApplication() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application)) return nullptr;
    // Looked for once per application: a reader that cannot attach is not tried again.
    static constexpr char tried[] = "corvelWheelReaderTried";
    if (!application->property(tried).toBool()) {
        application->setProperty(tried, true);
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("wayland"))
            WaylandWheelReader::attach(application);
        else if (platform == QLatin1String("xcb"))
            XcbWheelReader::attach(application);
    }
    return application->findChild<WheelReader*>(QString(), Qt::FindDirectChildrenOnly);
}

void WheelReader::announce(const WheelFrame& frame) {
    // A ring of 16: after index 15 the next frame overwrites index 0. Noted before the signal, so
    // that a receiver calling reads() already finds the frame.
    recent_[next_] = {frame.window, frame.time};
    next_ = (next_ + 1) % recent_.size();
    Q_EMIT this->frame(frame);
}

bool WheelReader::reads(const QWheelEvent& event, const QWindow* window) const {
    return window && std::any_of(recent_.begin(), recent_.end(), [&](const Announced& frame) {
               return frame.window == window && frame.time == event.timestamp();
           });
}

}  // namespace corvel
