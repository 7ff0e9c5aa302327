#include "backends/linux/StallSupervisor.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvel {
namespace {

// The supervisor's decision on a clock the test sets; no thread runs.
struct Supervised {
    double now = 100.0;
    bool inputWaiting = true;
    std::vector<std::vector<int>> released;
    StallSupervisor supervisor{[this] { return now; },
                               [this](const std::vector<int>&) { return inputWaiting; },
                               [this](const std::vector<StallSupervisor::Grab>& grabs) {
                                   std::vector<int> fds;
                                   for (const auto& grab : grabs)
                                       fds.push_back(grab.fd);
                                   released.push_back(fds);
                               }};

    Supervised() {
        auto guard = supervisor.lock();
        supervisor.setGrabbed({{7, nullptr}, {8, nullptr}});
    }
};

TEST(StallSupervisor, ReleasesTheGrabsWhenTheLoopMissesItsBeatWithInputWaiting) {
    Supervised s;
    s.supervisor.beat();
    s.now += 0.3;  // exactly the limit: still in time
    EXPECT_FALSE(s.supervisor.check());
    s.now += 0.001;
    EXPECT_TRUE(s.supervisor.check());
    EXPECT_EQ(s.released, (std::vector<std::vector<int>>{{7, 8}}));

    double releasedAt = 0;
    EXPECT_TRUE(s.supervisor.takeTrip(releasedAt));
    EXPECT_DOUBLE_EQ(releasedAt, 100.301);
    EXPECT_FALSE(s.supervisor.takeTrip(releasedAt));  // once
    EXPECT_FALSE(s.supervisor.check());               // nothing is grabbed any more
}

TEST(StallSupervisor, AnIdleLoopWithNothingWaitingIsNoStall) {
    Supervised s;
    s.supervisor.beat();
    s.inputWaiting = false;
    s.now += 10;
    EXPECT_FALSE(s.supervisor.check());
    s.supervisor.beat();
    s.inputWaiting = true;
    s.now += 0.2;
    EXPECT_FALSE(s.supervisor.check());
    EXPECT_TRUE(s.released.empty());
}

TEST(StallSupervisor, NoTripUntilTheLoopHasTakenThePreviousOne) {
    Supervised s;
    s.supervisor.beat();
    s.now += 1;
    ASSERT_TRUE(s.supervisor.check());
    {
        auto guard = s.supervisor.lock();
        s.supervisor.setGrabbed({{9, nullptr}});
    }
    s.now += 1;
    EXPECT_FALSE(s.supervisor.check());
    double at = 0;
    ASSERT_TRUE(s.supervisor.takeTrip(at));
    EXPECT_TRUE(s.supervisor.check());
}

}  // namespace
}  // namespace corvel
