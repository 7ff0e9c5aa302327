// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// A position in global display points: origin at the top left of the main display, y grows
// downward.
struct Point {
    double x = 0.0;
    double y = 0.0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace corvel
