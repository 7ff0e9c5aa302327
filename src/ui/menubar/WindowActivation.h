// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QQuickWindow;

namespace corvel {

// Brings a window of the program forward with what was lent for it: the xdg-activation token a
// launcher gives a new start (handed over to the running program) or a tray host gives with its
// click, on Wayland, where a window may take the focus only with one; the startup id of a launch
// on X11, whose time the window manager weighs against focus stealing. Without either the
// window asks on its own, which a compositor may refuse.
class WindowActivation {
  public:
    struct Token {
        QString xdgActivation;
        QByteArray startupId;

        bool empty() const { return xdgActivation.isEmpty() && startupId.isEmpty(); }
    };

    // `justShown`: the window was hidden until now, and is brought forward once its first frame
    // is out (a compositor ignores the request for a window it has not mapped yet).
    static void activate(QQuickWindow& window, const Token& token, bool justShown);

  private:
    static void activateNow(QQuickWindow& window, const Token& token);
};

}  // namespace corvel
