// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollAxisDynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace corvel {
namespace {

// Response time of the balanced preset (factor 0.8) at smoothness 0.5.
const double balancedHalfSmoothResponse = (std::pow(0.5, 1.3) * 0.068 + 0.022) * 0.8;
constexpr double queueLimit = 576.0;  // 12 × 48

ScrollAxisDynamics moving() {
    ScrollAxisDynamics axis;
    axis.remainingDistance = 30.0;
    axis.velocity = 100.0;
    axis.fractionalPixels = 0.4;
    axis.lastDirection = 1;
    return axis;
}

TEST(ScrollAxisDynamicsTest, OneNotchAtSixtyHertzGlidesThroughTheGoldenPixels) {
    EXPECT_NEAR(balancedHalfSmoothResponse, 0.0397, 0.0001);
    ScrollAxisDynamics axis;
    axis.add(48.0, queueLimit);
    std::vector<std::int32_t> emitted;
    while (!axis.isAtRest() && emitted.size() < 100) {
        emitted.push_back(axis.pixels(axis.advance(1.0 / 60.0, balancedHalfSmoothResponse)));
    }
    const std::vector<std::int32_t> golden{3, 6, 8, 7, 5, 5, 3, 3, 2, 2, 1, 1, 0, 1, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(emitted, golden);
    EXPECT_NEAR(axis.fractionalPixels, 0.0, 1e-9);
}

TEST(ScrollAxisDynamicsTest, AddIgnoresZeroAndNonFiniteDistances) {
    for (double d :
         {0.0, -0.0, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(d);
        ScrollAxisDynamics axis = moving();
        axis.lastDirection = -1;  // a NaN or -0 must not even take part in the reversal rule
        const ScrollAxisDynamics before = axis;
        axis.add(d, queueLimit);
        EXPECT_EQ(axis, before);
    }
}

TEST(ScrollAxisDynamicsTest, ReversalDropsQueuedMotionAndCarriedFractionAtOnce) {
    ScrollAxisDynamics axis = moving();
    axis.add(-10.0, queueLimit);
    EXPECT_EQ(axis.remainingDistance, -10.0);
    EXPECT_EQ(axis.velocity, 0.0);
    EXPECT_EQ(axis.fractionalPixels, 0.0);
    EXPECT_EQ(axis.lastDirection, -1);

    axis = moving();
    axis.add(-1000.0, queueLimit);
    EXPECT_EQ(axis.remainingDistance, -queueLimit) << "the new distance alone, clamped";
}

TEST(ScrollAxisDynamicsTest, QueueStopsAtTheLimitAndFurtherDistanceChangesNothing) {
    ScrollAxisDynamics axis;
    axis.add(500.0, queueLimit);
    axis.add(100.0, queueLimit);
    EXPECT_EQ(axis.remainingDistance, queueLimit);
    const ScrollAxisDynamics full = axis;
    axis.add(48.0, queueLimit);
    EXPECT_EQ(axis, full);
}

TEST(ScrollAxisDynamicsTest, AdvanceWithoutElapsedTimeOrMotionDoesNothing) {
    for (double dt : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(dt);
        ScrollAxisDynamics axis = moving();
        const ScrollAxisDynamics before = axis;
        EXPECT_EQ(axis.advance(dt, 0.04), 0.0);
        EXPECT_EQ(axis, before);
    }
    ScrollAxisDynamics resting;
    resting.fractionalPixels = 0.5;
    resting.lastDirection = 1;
    const ScrollAxisDynamics before = resting;
    EXPECT_EQ(resting.advance(1.0 / 60.0, 0.04), 0.0);
    EXPECT_EQ(resting, before);
}

TEST(ScrollAxisDynamicsTest, ResponseTimeBelowFiveMillisecondsOrUnusableBehavesAsFive) {
    ScrollAxisDynamics reference = moving();
    const double expected = reference.advance(0.002, 0.005);
    for (double responseTime : {0.0, -1.0, 0.001, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(responseTime);
        ScrollAxisDynamics axis = moving();
        EXPECT_EQ(axis.advance(0.002, responseTime), expected);
        EXPECT_EQ(axis, reference);
    }
}

TEST(ScrollAxisDynamicsTest, StepIsExactSoTwoHalfStepsMatchOneWholeStep) {
    ScrollAxisDynamics whole = moving();
    ScrollAxisDynamics halves = moving();
    const double once = whole.advance(0.02, 0.04);
    const double twice = halves.advance(0.01, 0.04) + halves.advance(0.01, 0.04);
    EXPECT_NEAR(once, twice, 1e-12);
    EXPECT_NEAR(whole.remainingDistance, halves.remainingDistance, 1e-12);
    EXPECT_NEAR(whole.velocity, halves.velocity, 1e-9);
}

TEST(ScrollAxisDynamicsTest, SettlingHandsOutAllThatRemained) {
    ScrollAxisDynamics axis;
    axis.remainingDistance = 0.002;
    axis.velocity = 0.01;
    EXPECT_EQ(axis.advance(1.0 / 60.0, 0.04), 0.002);
    EXPECT_TRUE(axis.isAtRest());
}

TEST(ScrollAxisDynamicsTest, PixelsCarryTheFractionInBothDirections) {
    ScrollAxisDynamics up;
    EXPECT_EQ(up.pixels(0.6), 0);
    EXPECT_EQ(up.pixels(0.6), 1);
    EXPECT_NEAR(up.fractionalPixels, 0.2, 1e-12);

    ScrollAxisDynamics down;
    EXPECT_EQ(down.pixels(-0.6), 0);
    EXPECT_EQ(down.pixels(-0.6), -1);
    EXPECT_NEAR(down.fractionalPixels, -0.2, 1e-12);
}

TEST(ScrollAxisDynamicsTest, SumLandingARoundingErrorBelowAWholePixelEmitsThatPixel) {
    ScrollAxisDynamics axis;
    axis.fractionalPixels = 0.75;
    EXPECT_EQ(axis.pixels(0.25 - 1e-13), 1);
    EXPECT_NEAR(axis.fractionalPixels, -1e-13, 1e-15) << "the difference is kept, not lost";
    axis.fractionalPixels = -0.5;
    EXPECT_EQ(axis.pixels(-0.5 + 1e-13), -1);
}

TEST(ScrollAxisDynamicsTest, PixelsClampToTheSigned32BitRangeAndIgnoreNaN) {
    ScrollAxisDynamics axis;
    EXPECT_EQ(axis.pixels(1e12), std::numeric_limits<std::int32_t>::max());
    axis = {};
    EXPECT_EQ(axis.pixels(-1e12), std::numeric_limits<std::int32_t>::min());
    axis = {};
    axis.fractionalPixels = 0.3;
    EXPECT_EQ(axis.pixels(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(axis.fractionalPixels, 0.3);
}

TEST(ScrollAxisDynamicsTest, ScaleShrinksMotionAndFractionButKeepsDirection) {
    ScrollAxisDynamics axis = moving();
    axis.scale(0.18);
    EXPECT_DOUBLE_EQ(axis.remainingDistance, 30.0 * 0.18);
    EXPECT_DOUBLE_EQ(axis.velocity, 100.0 * 0.18);
    EXPECT_DOUBLE_EQ(axis.fractionalPixels, 0.4 * 0.18);
    EXPECT_EQ(axis.lastDirection, 1);
}

// Random series of adds (either direction, sometimes past the limit) and frames of random
// length: at every point, what was emitted plus what is carried and still queued is exactly what
// was queued minus what reversals and the limit discarded, and a finished glide leaves nothing.
TEST(ScrollAxisDynamicsTest, EmittedPixelsAddUpToQueuedDistanceMinusDiscarded) {
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double frames[] = {1.0 / 30.0, 1.0 / 60.0, 1.0 / 120.0, 1.0 / 144.0, 0.05, 0.0, -0.01};

    for (int series = 0; series < 300; ++series) {
        SCOPED_TRACE(series);
        ScrollAxisDynamics axis;
        double queued = 0.0;
        double discarded = 0.0;
        std::int64_t emitted = 0;
        const auto expectConserved = [&] {
            const double accounted =
                static_cast<double>(emitted) + axis.fractionalPixels + axis.remainingDistance;
            ASSERT_NEAR(accounted, queued - discarded, 1e-9);
        };
        const int steps = 1 + static_cast<int>(unit(random) * 60.0);
        for (int step = 0; step < steps; ++step) {
            if (unit(random) < 0.3) {
                const double sign = unit(random) < 0.2 ? -1.0 : 1.0;
                const double distance = sign * (unit(random) < 0.1 ? 700.0 : unit(random) * 150.0);
                const ScrollAxisDynamics before = axis;
                axis.add(distance, queueLimit);
                queued += distance;
                const double dropped = before.remainingDistance + before.fractionalPixels +
                                       distance - axis.remainingDistance - axis.fractionalPixels;
                const bool reversal =
                    before.lastDirection != 0 && (distance > 0) != (before.lastDirection > 0);
                const bool overLimit = std::fabs(before.remainingDistance + distance) > queueLimit;
                if (!reversal && !overLimit) {
                    EXPECT_NEAR(dropped, 0.0, 1e-9) << "only reversals and the limit discard";
                }
                discarded += dropped;
            } else {
                const double dt = frames[static_cast<std::size_t>(unit(random) * 7.0)];
                const double responseTime = 0.015 + unit(random) * 0.1;
                emitted += axis.pixels(axis.advance(dt, responseTime));
            }
            expectConserved();
        }
        for (int frame = 0; frame < 1000 && !axis.isAtRest(); ++frame) {
            emitted += axis.pixels(axis.advance(1.0 / 60.0, 0.04));
        }
        ASSERT_TRUE(axis.isAtRest());
        expectConserved();
        EXPECT_LT(std::fabs(axis.fractionalPixels), 1.0);
    }
}

// Whole-pixel notches in one direction, however the frames fall, come out as exactly those
// pixels: rounding in the per-frame distances never leaves a pixel behind as 0.99999... carried.
TEST(ScrollAxisDynamicsTest, WholePixelGlidesEmitExactlyTheirPixels) {
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> notch(1, 200);
    std::uniform_int_distribution<int> framesBetween(0, 10);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int series = 0; series < 2000; ++series) {
        SCOPED_TRACE(series);
        const double direction = series % 2 == 0 ? 1.0 : -1.0;
        ScrollAxisDynamics axis;
        std::int64_t queued = 0;
        std::int64_t emitted = 0;
        const int notches = 1 + series % 6;
        for (int n = 0; n < notches; ++n) {
            const int distance = notch(random);
            axis.add(direction * distance, 1e6);
            queued += distance;
            for (int f = framesBetween(random); f > 0; --f) {
                const double dt = unit(random) * 0.05;
                emitted += axis.pixels(axis.advance(dt, 0.0176 + unit(random) * 0.09));
            }
        }
        while (!axis.isAtRest())
            emitted += axis.pixels(axis.advance(1.0 / 60.0, 0.0397));
        ASSERT_EQ(emitted, static_cast<std::int64_t>(direction) * queued);
        EXPECT_NEAR(axis.fractionalPixels, 0.0, 1e-9);
    }
}

}  // namespace
}  // namespace corvel
