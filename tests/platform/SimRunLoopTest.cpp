// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimRunLoop.h"

namespace corvel {
namespace {

struct SimRunLoopTest : ::testing::Test {
    SimClock clock;
    SimRunLoop loop{clock};
    std::vector<std::string> ran;
};

TEST_F(SimRunLoopTest, RunsWorkInTimeOrderWithTiesInPostingOrder) {
    loop.postAfter(0.2, [&] { ran.push_back("b@" + std::to_string(clock.now())); });
    loop.post([&] { ran.push_back("now1"); });
    loop.postAfter(0.1, [&] { ran.push_back("a"); });
    loop.post([&] { ran.push_back("now2"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs until the loop turns";
    loop.advanceTo(1.0);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[0], "now1");
    EXPECT_EQ(ran[1], "now2");
    EXPECT_EQ(ran[2], "a");
    EXPECT_EQ(ran[3].substr(0, 5), "b@0.2");
    EXPECT_DOUBLE_EQ(clock.now(), 1.0);
}

TEST_F(SimRunLoopTest, RepeatingTimerFiresOnScheduleUntilInvalidated) {
    std::vector<double> fired;
    auto timer = loop.scheduleTimer(3.0, true, RunLoop::Mode::commonModes,
                                    [&] { fired.push_back(clock.now()); });
    loop.advanceTo(9.5);
    EXPECT_EQ(fired, (std::vector<double>{3.0, 6.0, 9.0}));
    timer->invalidate();
    loop.advanceTo(20.0);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

TEST_F(SimRunLoopTest, OneShotTimerInvalidatesItselfAndWorkPostedDuringAStepRunsInOrder) {
    std::vector<double> fired;
    auto timer = loop.scheduleTimer(0.5, false, RunLoop::Mode::defaultMode, [&] {
        fired.push_back(clock.now());
        loop.post([&] { fired.push_back(-clock.now()); });
    });
    loop.advanceTo(2.0);
    EXPECT_EQ(fired, (std::vector<double>{0.5, -0.5}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(SimRunLoopTest, SleepMovesTimeButRunsNothing) {
    loop.postAfter(0.005, [&] { ran.push_back("due"); });
    clock.sleep(0.009);
    EXPECT_TRUE(ran.empty());
    EXPECT_DOUBLE_EQ(clock.now(), 0.009);
    loop.runPending();
    EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
}  // namespace corvel
