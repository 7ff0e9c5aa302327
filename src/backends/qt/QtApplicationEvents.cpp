// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtApplicationEvents.h"

#include <QGuiApplication>

namespace corvel {

// Turns Qt's switch to the active state into a notification, and queues notifications from other
// threads onto the thread context_ lives in. Both paths use context_ as receiver, so destroying
// this object disconnects the handler and discards calls still queued.
QtApplicationEvents::QtApplicationEvents(NotificationCenter& notifications)
    : notifications_(notifications) {
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &context_,
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             notifications_.post(NotificationCenter::applicationDidBecomeActive);
                         }
                     });
}

void QtApplicationEvents::postFromAnyThread(std::string name,
                                            NotificationCenter::UserInfo userInfo) {
    // Name and user info are moved into the closure, so the caller's arguments need not outlive
    // the call.
    QMetaObject::invokeMethod(
        &context_,
        [this, name = std::move(name), userInfo = std::move(userInfo)] {
            notifications_.post(name, userInfo);
        },
        Qt::QueuedConnection);
}

}  // namespace corvel
