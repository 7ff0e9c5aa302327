// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverPlacement.h"

#include <algorithm>

namespace corvel {

QPoint PopoverPlacement::position(const QRect& anchor, const QPoint& pointer, const QSize& size,
                                  const QRect& available) {
    const QRect target = anchor.isValid() ? anchor : QRect(pointer, QSize(1, 1));
    const bool below = target.center().y() < available.center().y();
    int x = target.center().x() - size.width() / 2;
    int y = below ? target.bottom() + 1 + gap : target.top() - gap - size.height();

    // Keep it whole on the screen; a popover taller or wider than the screen shows its top left.
    const int left = available.left() + margin;
    const int top = available.top() + margin;
    const int right = available.right() + 1 - margin - size.width();
    const int bottom = available.bottom() + 1 - margin - size.height();
    x = std::max(left, std::min(x, right));
    y = std::max(top, std::min(y, bottom));
    return {x, y};
}

}  // namespace corvel
