// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimDisplayLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/sim/SimPlatform.h"

namespace corvel {
namespace {

// Drives a DisplayLink on simulated time: the run loop is advanced to chosen instants, and a
// target records the clock and the link's target timestamp at each frame. The screen refreshes at
// 120 Hz, so refresh n falls at n/120 s.
struct Firing {
    double now;
    double targetTimestamp;
};

class RecordingTarget : public DisplayLinkTarget {
  public:
    explicit RecordingTarget(const SimClock& clock) : clock_(clock) {}
    std::vector<Firing> firings;
    bool pauseOnNextFrame = false;

    void advance(DisplayLink& link) override {
        firings.push_back({clock_.now(), link.targetTimestamp()});
        // Pauses from inside the callback, the moment at which a link could already have queued
        // its next frame.
        if (pauseOnNextFrame) link.setPaused(true);
    }

  private:
    const SimClock& clock_;
};

struct SimDisplayLinkTest : ::testing::Test {
    SimPlatform sim;
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>(sim.clock);
    std::shared_ptr<DisplayLink> link;

    void SetUp() override {
        sim.screens.setScreens({Screen{7u, Rect{{0, 0}, 100, 100}, 120}});
        link = sim.screens.createDisplayLink(sim.screens.screens()[0], target);
    }
};

TEST_F(SimDisplayLinkTest, StartsPausedAndFiresOnTheScreensRefreshesOnceUnpaused) {
    EXPECT_TRUE(link->isPaused());
    sim.runLoop.advanceTo(0.5);
    EXPECT_TRUE(target->firings.empty());

    sim.runLoop.advanceTo(0.503);  // between refreshes 60/120 and 61/120
    link->setPaused(false);
    // Halfway between refreshes 63 and 64, so exactly 61, 62 and 63 have fired.
    sim.runLoop.advanceTo(63.5 / 120.0);
    ASSERT_EQ(target->firings.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double refresh = static_cast<double>(61 + i) / 120.0;
        EXPECT_NEAR(target->firings[i].now, refresh, 1e-12);
        EXPECT_DOUBLE_EQ(target->firings[i].targetTimestamp, refresh + 1.0 / 120.0)
            << "reports when the coming frame is shown";
    }
}

TEST_F(SimDisplayLinkTest, PausingFromAFrameLeavesNothingScheduled) {
    link->setPaused(false);
    target->pauseOnNextFrame = true;
    sim.runLoop.advanceTo(0.1);
    EXPECT_EQ(target->firings.size(), 1u);
    EXPECT_EQ(sim.runLoop.pendingCount(), 0u);
}

TEST_F(SimDisplayLinkTest, PausingOrInvalidatingWithdrawsThePendingFrame) {
    link->setPaused(false);
    link->setPaused(true);
    link->setPaused(false);  // no second frame queued for the same refresh
    // Time 0 is itself a refresh, and the next comes at 1/120 s. Half a period therefore holds one
    // frame, and a second firing could only be a duplicate.
    sim.runLoop.advanceTo(0.5 / 120.0);
    EXPECT_EQ(target->firings.size(), 1u);
    link->setPaused(true);
    sim.runLoop.advanceTo(1.0);
    EXPECT_EQ(target->firings.size(), 1u);
    // Pausing removes the queued frame itself; it does not leave one behind to be ignored.
    EXPECT_EQ(sim.runLoop.pendingCount(), 0u);

    link->setPaused(false);
    link->invalidate();
    link->setPaused(false);  // an invalidated link never fires again
    sim.runLoop.advanceTo(2.0);
    EXPECT_EQ(target->firings.size(), 1u);
    EXPECT_EQ(sim.runLoop.pendingCount(), 0u);
    // Only the test's own pointer is left.
    EXPECT_EQ(target.use_count(), 1) << "invalidation releases the target";
}

}  // namespace
}  // namespace corvel
