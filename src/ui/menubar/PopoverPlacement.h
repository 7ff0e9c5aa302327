// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace corvel {

// Where a popover of a given size goes: centred below the tray icon, or above it when the icon
// sits in the lower half of its screen (a bottom panel); under (or over) the pointer when the
// tray tells nothing of its icon. Always inside the screen's free area, a margin from its edges.
struct PopoverPlacement {
    static constexpr int gap = 6;     // between the icon (or pointer) and the popover
    static constexpr int margin = 8;  // kept free along the screen's edges

    // `anchor` is the icon's geometry, empty when unknown; `available` the screen's free area.
    static QPoint position(const QRect& anchor, const QPoint& pointer, const QSize& size,
                           const QRect& available);
};

}  // namespace corvel
