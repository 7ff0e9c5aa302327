// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollAxisDynamics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

// Sums of per-frame distances drift from the exact total by rounding (about 1e-13 pixel over a
// glide); a sum that lands this close below a whole pixel is taken as that pixel, so a notch of 48
// pixels emits 48 and not 47 with 0.99999... carried. The fraction keeps the exact difference, so
// nothing is gained or lost.
constexpr double wholePixelTolerance = 1e-6;

}  // namespace

void ScrollAxisDynamics::add(double distancePixels, double queueLimitPixels) {
    if (distancePixels == 0.0 || !std::isfinite(distancePixels)) return;
    const int direction = distancePixels > 0.0 ? 1 : -1;
    if (lastDirection != 0 && lastDirection != direction) {
        remainingDistance = 0.0;
        velocity = 0.0;
        fractionalPixels = 0.0;
    }
    lastDirection = direction;
    // max/min rather than std::clamp: a negative or NaN limit must not be undefined behaviour.
    const double limit = std::fabs(queueLimitPixels);
    remainingDistance = std::min(std::max(remainingDistance + distancePixels, -limit), limit);
}

double ScrollAxisDynamics::advance(double deltaTimeSeconds, double responseTimeSeconds) {
    if (!(deltaTimeSeconds > 0.0) || !std::isfinite(deltaTimeSeconds)) return 0.0;
    if (isAtRest()) return 0.0;
    // Written so that NaN or an infinite response time also falls back to the floor instead of
    // freezing or poisoning the axis.
    const double responseTime =
        std::isfinite(responseTimeSeconds) && responseTimeSeconds > minimumResponseTimeSeconds
            ? responseTimeSeconds
            : minimumResponseTimeSeconds;
    const double omega = 1.0 / responseTime;
    const double decay = std::exp(-omega * deltaTimeSeconds);
    const double r = remainingDistance;
    const double v = velocity;
    const double k = omega * r - v;
    const double nextR = decay * (r + k * deltaTimeSeconds);
    const double nextV = decay * (v + omega * k * deltaTimeSeconds);
    if (std::fabs(nextR) < settleDistancePixels &&
        std::fabs(nextV) < settleVelocityPixelsPerSecond) {
        remainingDistance = 0.0;
        velocity = 0.0;
        return r;
    }
    remainingDistance = nextR;
    velocity = nextV;
    return r - nextR;
}

std::int32_t ScrollAxisDynamics::pixels(double distancePixels) {
    const double total = distancePixels + fractionalPixels;
    if (std::isnan(total)) return 0;
    const double biased = total > 0.0   ? total + wholePixelTolerance
                          : total < 0.0 ? total - wholePixelTolerance
                                        : total;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double whole = std::min(std::max(std::trunc(biased), lowest), highest);
    fractionalPixels = total - whole;
    return static_cast<std::int32_t>(whole);
}

void ScrollAxisDynamics::scale(double factor) {
    remainingDistance *= factor;
    velocity *= factor;
    fractionalPixels *= factor;
}

}  // namespace corvel
