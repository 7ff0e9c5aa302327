// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWindow;

namespace corvel {

// The Wayland compositor the program's windows are on, when they are on one: nothing here does
// anything on X11 or offscreen.
class WaylandSession {
  public:
    // Whether the program's windows are native Wayland windows.
    static bool active();
    // Tells the compositor the smallest size it should give `window` (xdg_toplevel's minimum
    // size), once the window is shown. Qt's own minimum stays at none on Wayland: Qt holds a
    // size the compositor sets (a tiling compositor's tile) to it and would draw the window
    // past its tile, cut off; the compositor still keeps a window it lets the user resize at
    // this size or larger. Again after each show: Qt makes the window's toplevel anew then.
    static void setCompositorMinimumSize(QWindow& window, const QSize& size);
};

}  // namespace corvel
