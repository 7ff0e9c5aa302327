// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

namespace corvel {

// Every number that shapes pan scrolling and the inertia after it, in one place.
//
// Distances are points, times seconds, speeds points per second. D is the inertia setting in
// force (0...1): a higher D starts inertia from slower releases, decays more slowly and coasts
// down to a lower speed. S is the pan sensitivity in force (1.0...4.5).
struct PanTuning {
    // --- Pointer movement to scroll samples ---

    // A movement below this on both axes is dropped, not gathered.
    static constexpr double movementFloor = 0.25;
    // Shortest time between output samples; also the inertia timer period.
    static constexpr double outputInterval = 1.0 / 240.0;
    // Gathered movement this long forces a sample even within outputInterval.
    static constexpr double coalescingDistance = 1.1;
    // Gathered movement below this on both axes is no sample.
    static constexpr double pendingFloor = 0.001;
    // The time one sample is taken to cover.
    static constexpr double shortestSampleInterval = 1.0 / 240.0;
    static constexpr double longestSampleInterval = 1.0 / 30.0;
    // Pointer speed that reaches the highest gain.
    static constexpr double speedScale = 2200.0;
    // Gain at rest and at full speed, before the sensitivity.
    static constexpr double restGain = 0.82;
    static constexpr double fullSpeedGain = 1.47;
    // Largest scroll per posted event and axis.
    static constexpr double stepLimit = 52.0;
    // Weights of a new sample's velocity and the old velocity.
    static constexpr double newVelocityWeight = 0.38;
    static constexpr double oldVelocityWeight = 0.62;

    // --- Inertia ---

    // Release speed below which no inertia runs: 260 - 120 D.
    static constexpr double inertiaThresholdAtZero = 260.0;
    static constexpr double inertiaThresholdPerD = 120.0;
    static constexpr double timerPeriod = outputInterval;
    // Elapsed time counted per tick: a late timer does not make one huge step.
    static constexpr double shortestTick = 1.0 / 240.0;
    static constexpr double longestTick = 0.05;
    // Time needed before the next step, by speed: slow coasting posts fewer events.
    static constexpr double everyTickAboveSpeed = 1300.0;
    static constexpr double everyTickCadence = 1.0 / 240.0;
    static constexpr double everySecondTickAboveSpeed = 520.0;
    static constexpr double everySecondTickCadence = 1.0 / 120.0;
    static constexpr double slowCadence = 1.0 / 90.0;
    // Most time one step covers.
    static constexpr double longestStep = 1.0 / 30.0;
    // Speed at which the fast decay rate applies fully.
    static constexpr double decayScale = 2600.0;
    // Exponential decay rates per second: slow 15 - 7.8 D, fast 10.5 - 5.7 D. Fast movement
    // decays more slowly, so a flick carries.
    static constexpr double slowDecayRateAtZero = 15.0;
    static constexpr double slowDecayRatePerD = 7.8;
    static constexpr double fastDecayRateAtZero = 10.5;
    static constexpr double fastDecayRatePerD = 5.7;
    // Inertia ends below this speed: 14 - 8 D.
    static constexpr double stopSpeedAtZero = 14.0;
    static constexpr double stopSpeedPerD = 8.0;

    // --- Derived from S and D ---

    // Scroll points per pointer point at normalised pointer speed `s` (speed / speedScale).
    static constexpr double gain(double s, double sensitivity) {
        return (restGain + (fullSpeedGain - restGain) * std::clamp(s, 0.0, 1.0)) * sensitivity;
    }
    static constexpr double inertiaThreshold(double d) {
        return inertiaThresholdAtZero - inertiaThresholdPerD * d;
    }
    static constexpr double slowDecayRate(double d) {
        return slowDecayRateAtZero - slowDecayRatePerD * d;
    }
    static constexpr double fastDecayRate(double d) {
        return fastDecayRateAtZero - fastDecayRatePerD * d;
    }
    // Per second, blended from slow to fast as `speed` approaches decayScale.
    static constexpr double decayRate(double speed, double d) {
        const double n = std::clamp(speed / decayScale, 0.0, 1.0);
        return slowDecayRate(d) + n * (fastDecayRate(d) - slowDecayRate(d));
    }
    static constexpr double stopSpeed(double d) { return stopSpeedAtZero - stopSpeedPerD * d; }
    // Accumulated time an inertia step needs at `speed`.
    static constexpr double stepCadence(double speed) {
        if (speed > everyTickAboveSpeed) return everyTickCadence;
        if (speed > everySecondTickAboveSpeed) return everySecondTickCadence;
        return slowCadence;
    }
};

}  // namespace corvel
