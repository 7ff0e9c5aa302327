// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/WindowActivation.h"

#include <memory>

#include <QGuiApplication>
#include <QQuickWindow>

#include "ui/menubar/X11Session.h"

namespace corvel {

// Sends an activation request by the route that the platform and the token allow. For a window
// just shown with a token, activate() asks plainly at once and spends the token through
// activateNow() after the first swapped frame; in other cases activateNow() runs directly.
void WindowActivation::activate(QQuickWindow& window, const Token& token, bool justShown) {
    if (!justShown || token.empty()) {
        activateNow(window, token);
        return;
    }
    window.requestActivate();
    // Shared, because the handler must disconnect a connection that exists only once connect() has
    // returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                                   [&window, token, connection] {
                                       QObject::disconnect(*connection);
                                       activateNow(window, token);
                                   });
}

void WindowActivation::activateNow(QQuickWindow& window, const Token& token) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland") && !token.xdgActivation.isEmpty()) {
        // Qt's Wayland client takes the token from the environment for the next request, and
        // removes it once used.
        qputenv("XDG_ACTIVATION_TOKEN", token.xdgActivation.toUtf8());
        window.requestActivate();
        // A token Qt did not take must not stay for a later request or reach a child process.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
    if (platform == QLatin1String("xcb") && !token.startupId.isEmpty()) {
        X11Session::activate(window, token.startupId);
        return;
    }
    window.requestActivate();
}

}  // namespace corvel
