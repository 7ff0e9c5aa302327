// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/WaylandSession.h"

#include <qpa/qplatformnativeinterface.h>
#include <xdg-shell-client-protocol.h>
#include <QGuiApplication>
#include <QWindow>

namespace corvel {

bool WaylandSession::active() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

void WaylandSession::setCompositorMinimumSize(QWindow& window, const QSize& size) {
    if (!active() || !window.isVisible() || window.handle() == nullptr) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) return;
    auto* toplevel =
        static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", &window));
    if (toplevel == nullptr) return;
    // Applied with the window's next frame, as every part of a toplevel's state is.
    xdg_toplevel_set_min_size(toplevel, size.width(), size.height());
}

}  // namespace corvel
