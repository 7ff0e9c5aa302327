// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/StallSupervisor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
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
        supervisor.setGrabbed({{7, nullptr, 1}, {8, nullptr, 2}});
    }
};

TEST(StallSupervisor, LetsGoWhenInputWaitsUnreadPastTheLimit) {
    Supervised s;
    s.supervisor.beat();
    s.now += 5;  // a long quiet: nothing was waiting, nothing was read
    const double came = s.now;
    s.now += StallSupervisor::maxSilence;  // exactly the limit: still in time
    EXPECT_FALSE(s.supervisor.check(came));
    s.now += 0.001;
    EXPECT_TRUE(s.supervisor.check(came));
    EXPECT_EQ(s.released, (std::vector<std::vector<int>>{{7, 8}}));

    StallSupervisor::Trip trip;
    EXPECT_TRUE(s.supervisor.takeTrip(trip));
    EXPECT_DOUBLE_EQ(trip.releasedAt, 105.301);
    EXPECT_EQ(trip.mice, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_FALSE(s.supervisor.takeTrip(trip));  // once
    EXPECT_FALSE(s.supervisor.check(came));     // nothing is grabbed any more
}

TEST(StallSupervisor, ALoopThatReadSinceTheInputCameIsNoStall) {
    Supervised s;
    const double came = s.now;
    s.now += 0.1;
    s.supervisor.beat();  // read what came, and more has come since
    s.now += 1;
    EXPECT_FALSE(s.supervisor.check(came));
    // What is waiting now has not waited long.
    s.inputWaiting = false;
    EXPECT_FALSE(s.supervisor.check(came - 10));
    EXPECT_TRUE(s.released.empty());
}

TEST(StallSupervisor, NoTripUntilTheLoopHasTakenThePreviousOne) {
    Supervised s;
    const double came = s.now + 0.001;
    s.now += 1;
    ASSERT_TRUE(s.supervisor.check(came));
    {
        auto guard = s.supervisor.lock();
        s.supervisor.setGrabbed({{9, nullptr, 3}});
    }
    s.now += 1;
    EXPECT_FALSE(s.supervisor.check(came));
    StallSupervisor::Trip trip;
    ASSERT_TRUE(s.supervisor.takeTrip(trip));
    EXPECT_TRUE(s.supervisor.check(came));
}

// The thread itself, on the real clock with a limit of a few milliseconds: it sleeps until a
// grabbed descriptor is readable, and lets go once input has waited past the limit unread.
TEST(StallSupervisor, ItsThreadLetsGoOfInputLeftUnread) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::uint64_t> released;
    StallSupervisor supervisor(
        StallSupervisor::monotonicNow, StallSupervisor::pollReadable,
        [&](const std::vector<StallSupervisor::Grab>& grabs) {
            std::lock_guard guard(mutex);
            for (const auto& grab : grabs)
                released.push_back(grab.mouse);
            done.notify_all();
        },
        0.005);
    supervisor.start();
    {
        auto guard = supervisor.lock();
        supervisor.setGrabbed({{pipeFds[0], nullptr, 4}});
    }
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(
            done.wait_for(lock, std::chrono::seconds(20), [&] { return !released.empty(); }));
    }
    (void)supervisor.lock();  // the check that let go has finished recording the trip
    EXPECT_EQ(released, std::vector<std::uint64_t>{4});
    StallSupervisor::Trip trip;
    EXPECT_TRUE(supervisor.takeTrip(trip));
    EXPECT_EQ(trip.mice, std::vector<std::uint64_t>{4});
    supervisor.stop();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace corvel
