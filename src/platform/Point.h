#pragma once

namespace corvel {

// A position in global display coordinates, in points: origin at the top left of the main
// display, y growing downward.
struct Point {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const Point&) const = default;
};

}  // namespace corvel
