// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/PointerIntegrator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

// The last whole point inside a half-open rectangle along one axis.
double clampAxis(double value, double origin, double length) {
    // A screen at 1920 that is 1080 long ends at 2999. The max keeps `last` from falling below
    // `origin` for a length under 1, which std::clamp does not allow.
    const double last = origin + std::max(0.0, length - 1.0);
    return std::clamp(value, origin, last);
}

}  // namespace

PointerIntegrator::PointerIntegrator(const Screens& screens) : screens_(screens) {}

Point PointerIntegrator::location() const {
    // Placement waits for the first call and happens once. With no screen listed then, the
    // position starts from location_'s default value.
    if (!placed_) {
        placed_ = true;
        const auto main = screens_.mainScreen();
        const auto all = screens_.screens();
        if (main || !all.empty()) {
            const Rect frame = main ? main->frame : all.front().frame;
            location_ = {frame.origin.x + std::floor(frame.width / 2),
                         frame.origin.y + std::floor(frame.height / 2)};
        }
    }
    return location_;
}

Point PointerIntegrator::move(int dx, int dy) {
    // Goes through location() rather than location_, so that a first move starts from the centre.
    // Since the clamped point is what is stored, motion past an edge does not pile up, and turning
    // back moves the pointer at once.
    const Point from = location();
    location_ = clamped({from.x + dx, from.y + dy});
    return location_;
}

Point PointerIntegrator::clamped(Point p) const {
    const auto all = screens_.screens();
    if (all.empty()) return p;
    Point best = p;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Screen& screen : all) {
        if (screen.frame.contains(p)) return p;
        // Each axis is clamped by itself, so a diagonal move slides along the edge. On a 1920 by
        // 1080 screen at the origin, (2000, 500) becomes (1919, 500), at distance 81.
        const Point inside{clampAxis(p.x, screen.frame.origin.x, screen.frame.width),
                           clampAxis(p.y, screen.frame.origin.y, screen.frame.height)};
        const double distance = std::hypot(inside.x - p.x, inside.y - p.y);
        // Strictly less: of two equally near screens, the one listed first wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = inside;
        }
    }
    return best;
}

}  // namespace corvel
