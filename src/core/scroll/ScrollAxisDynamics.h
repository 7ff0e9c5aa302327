// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

// The motion state of one scroll axis: queued distance drained along the path of a critically
// damped spring, handed out as whole pixels with the sub-pixel rest carried. A plain value; the
// zero value is an axis at rest, and assigning `{}` resets one.
struct ScrollAxisDynamics {
    // Below this response time the spring would be stiff enough to jump a whole glide in a frame.
    static constexpr double minimumResponseTimeSeconds = 0.005;
    // Under both thresholds the motion is invisible and the rest is handed out at once.
    static constexpr double settleDistancePixels = 0.0025;
    static constexpr double settleVelocityPixelsPerSecond = 0.03;

    // Still to travel, in pixels; the sign is the scroll direction.
    double remainingDistance = 0.0;
    // Rate at which the remaining distance shrinks, in pixels per second (sign of the motion).
    double velocity = 0.0;
    // Travelled but not yet handed out; normally strictly between -1 and 1. Outlives a glide.
    double fractionalPixels = 0.0;
    // +1 or -1 for the sign of the last distance added, 0 before the first. Outlives a glide.
    int lastDirection = 0;

    // Queues `distancePixels` (zero or non-finite does nothing). A reversal drops the motion
    // still queued and the carried fraction first; the queue's magnitude stops at the limit.
    void add(double distancePixels, double queueLimitPixels);

    // Moves the spring on by `deltaTimeSeconds` (exact for any step length, so the path does not
    // depend on the frame rate) and returns the signed distance travelled in this step. When the
    // motion settles, returns all that was still remaining, so a glide adds up to what was queued.
    double advance(double deltaTimeSeconds, double responseTimeSeconds);

    // The whole pixels to emit for `distancePixels` travelled, carrying the fraction.
    std::int32_t pixels(double distancePixels);

    // Shrinks what is left of the motion, carried fraction included (Option fine mode).
    void scale(double factor);

    bool isAtRest() const { return remainingDistance == 0.0 && velocity == 0.0; }

    bool operator==(const ScrollAxisDynamics&) const = default;
};

}  // namespace corvel
