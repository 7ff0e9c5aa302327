// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/ApplicationReportGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimRunLoop.h"

namespace corvel {
namespace {

// Drives the report gate on a simulated clock and compares what it lets through, with times. A
// report after a quiet spell passes at once and opens a 20 ms interval; later ones replace each
// other until it ends. Reporting no application is held back even after quiet, and clear()
// bypasses the wait.
TrackedApplication app(const char* id) {
    return TrackedApplication{.id = id, .name = id};
}

class ApplicationReportGateTest : public ::testing::Test {
  protected:
    SimClock clock;
    SimRunLoop runLoop{clock};
    // "at milliseconds: id" for every report let through ("-" for none).
    std::vector<std::string> delivered;
    ApplicationReportGate gate{
        runLoop, [this](const std::optional<TrackedApplication>& a) {
            // Adding 0.5 before the cast rounds to the nearest millisecond, so a clock value
            // slightly below 0.105 still prints as 105.
            delivered.push_back(std::to_string(static_cast<int>(clock.now() * 1000 + 0.5)) + ": " +
                                (a ? a->id : "-"));
        }};

    void at(double milliseconds) { runLoop.advanceTo(milliseconds / 1000); }
};

TEST_F(ApplicationReportGateTest, aSweepAcrossWindowsBecomesOneReportPerIntervalOfWhereItEnded) {
    at(100);
    gate.report(app("a"));  // after a quiet spell: at once
    at(105);
    gate.report(app("b"));
    at(110);
    gate.report(app("c"));
    at(115);
    gate.report(app("d"));
    // The report at 100 holds the gate until 120. By then b and c have been replaced by d, the
    // only one delivered.
    at(200);
    EXPECT_EQ(delivered, (std::vector<std::string>{"100: a", "120: d"}));
}

TEST_F(ApplicationReportGateTest, noWindowOnTheWayToTheNextIsNeverReported) {
    gate.report(app("a"));
    at(500);
    gate.report(std::nullopt);  // a switch first reports none
    // The empty report would go out at 520. The window arriving at 508 takes its place and needs
    // no wait, as the last delivery was at 0.
    at(508);
    gate.report(app("b"));  // the window it arrived at goes at once
    at(600);
    EXPECT_EQ(delivered, (std::vector<std::string>{"0: a", "508: b"}));
}

TEST_F(ApplicationReportGateTest, noWindowThatLastsIsReportedAfterTheInterval) {
    gate.report(app("a"));
    at(500);
    gate.report(std::nullopt);
    at(600);
    EXPECT_EQ(delivered, (std::vector<std::string>{"0: a", "520: -"}));
}

TEST_F(ApplicationReportGateTest, aBurstThatEndsWhereItStartedReportsNothingMore) {
    gate.report(app("a"));
    at(5);
    gate.report(app("b"));
    at(10);
    // When the interval ends at 20, the held report equals the one delivered at 0, so nothing goes
    // out; the repeat at 100 is dropped for the same reason.
    gate.report(app("a"));
    at(100);
    gate.report(app("a"));
    EXPECT_EQ(delivered, (std::vector<std::string>{"0: a"}));
}

TEST_F(ApplicationReportGateTest, aChangeOfTheSameWindowGoesThroughLikeAnyOther) {
    gate.report(app("a"));
    at(100);
    TrackedApplication fullScreen = app("a");
    fullScreen.fullScreen = true;
    gate.report(fullScreen);
    at(200);
    ASSERT_EQ(delivered, (std::vector<std::string>{"0: a", "100: a"}));
    EXPECT_TRUE(gate.delivered()->fullScreen);
}

TEST_F(ApplicationReportGateTest, anIntegrationThatGoesAwayTakesItsApplicationWithItAtOnce) {
    gate.report(app("a"));
    at(5);
    gate.report(app("b"));  // held for the interval
    gate.clear();
    EXPECT_FALSE(gate.delivered());
    // The clear at 5 drops b, reports none at once and starts a new interval, so c comes out at
    // 25.
    gate.report(app("c"));  // the desktop is back at once: its word waits out the interval
    at(100);
    EXPECT_EQ(delivered, (std::vector<std::string>{"0: a", "5: -", "25: c"}))
        << "what was held is dropped with the integration";
}

}  // namespace
}  // namespace corvel
