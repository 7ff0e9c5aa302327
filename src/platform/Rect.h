// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Point.h"

namespace corvel {

// An axis-aligned rectangle in global display coordinates, in points (top-left origin).
struct Rect {
    Point origin;
    double width = 0.0;
    double height = 0.0;

    // Half-open, so two screens that share an edge never both contain a point on it.
    bool contains(Point p) const {
        return p.x >= origin.x && p.x < origin.x + width && p.y >= origin.y &&
               p.y < origin.y + height;
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace corvel
