// SPDX-License-Identifier: GPL-3.0-or-later
// The input loop's machinery: the sd-event run loop, the lock-free mailbox between threads and
// the input thread. Real threads and a real loop; the tests wait for work to be done, never for
// time to pass, and only order is asserted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FakeDescriptorWatcher.h"
#include "backends/linux/InputThread.h"
#include "backends/linux/SdEventLoop.h"
#include "backends/linux/TaskMailbox.h"

namespace corvel::test {
namespace {

// Runs the loop on this thread until `body` has made it quit; a watchdog ends a loop that
// would otherwise never return.
void runUntilQuit(SdEventLoop& loop) {
    bool timedOut = false;
    // The watchdog is an ordinary timer on the same loop, so it still counts as active after a
    // body has quit early. Its callback refers to a local of this function, so a loop handed to
    // this helper must not run again once the helper has returned.
    loop.postAfter(30.0, [&] {
        timedOut = true;
        loop.quit();
    });
    // The watchdog ends the loop through the same quit() as a body does, so the return value can't
    // tell the two apart; the flag does.
    EXPECT_EQ(loop.run(), 0);
    EXPECT_FALSE(timedOut);
}

TEST(SdEventLoop, PostedWorkRunsOnTheNextTurnInOrder) {
    SdEventLoop loop;
    std::vector<std::string> ran;
    loop.post([&] {
        ran.push_back("first");
        // Posted from inside a running task, when "second" is already queued: it has to wait its
        // turn behind "second" instead of running in place. It also carries the quit, so the loop
        // can't end before all three have run.
        loop.post([&] {
            ran.push_back("posted by first");
            loop.quit();
        });
    });
    loop.post([&] { ran.push_back("second"); });
    runUntilQuit(loop);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(SdEventLoop, TimersFireByDueTimeAndARepeatingOneUntilItInvalidatesItself) {
    SdEventLoop loop;
    std::vector<std::string> ran;
    int ticks = 0;
    std::shared_ptr<Timer> repeating;
    // The callback captures the handle by reference because the handle is assigned only once
    // scheduleTimer returns. Ticks 1 and 2 leave the timer running and tick 3 invalidates it from
    // within its own callback; further ticks before the quit would push the count past 3.
    repeating = loop.scheduleTimer(0.001, true, RunLoop::Mode::commonModes, [&] {
        if (++ticks == 3) repeating->invalidate();
    });
    // Scheduled before the 0.01 s one but due after it, so order of scheduling and order of due
    // time give different results.
    loop.postAfter(0.02, [&] {
        ran.push_back("later");
        loop.quit();
    });
    loop.postAfter(0.01, [&] { ran.push_back("sooner"); });
    // Due at 5 ms, ahead of both recorded timers: if the invalidation had no effect, "invalidated"
    // would be the first entry.
    auto dropped = loop.scheduleTimer(0.005, false, RunLoop::Mode::commonModes,
                                      [&] { ran.push_back("invalidated"); });
    dropped->invalidate();
    runUntilQuit(loop);
    EXPECT_EQ(ran, (std::vector<std::string>{"sooner", "later"}));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating->isValid());
    EXPECT_EQ(loop.activeTimerCount(), 1u);  // the watchdog
}

TEST(SdEventLoop, WorkFromOtherThreadsRunsOnTheLoopsThreadAndQuitComesAfterIt) {
    SdEventLoop loop;
    std::vector<int> ran;
    std::atomic<bool> allOnLoopThread{true};
    // The producer may hand over work before the loop has begun to run, and that work counts too.
    // Its quit comes from the same thread after the 100 tasks, so a quit that overtook them would
    // leave fewer than 100 entries.
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            loop.perform([&, i] {
                // No lock is needed here: the vector is touched by tasks on the loop's thread, and
                // that is the thread which reads it after the join.
                ran.push_back(i);
                if (!loop.isLoopThread()) allOnLoopThread = false;
            });
        }
        loop.quit();
    });
    runUntilQuit(loop);
    producer.join();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnLoopThread);
}

TEST(SdEventLoop, WatchesSayWhenADescriptorIsReadable) {
    SdEventLoop loop;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::string received;
    auto watch = loop.watchReadable(pipeEnds[0], [&] {
        char buffer[16];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        // A failed read returns -1, which the cast would turn into a huge length; the clamp makes
        // it an append of nothing. Since the text is collected across calls, a read that brings
        // only part of "ping" doesn't quit the loop.
        received.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (received == "ping") loop.quit();
    });
    // Written before the loop runs, so the watch has to report data that is already waiting in the
    // pipe.
    ASSERT_EQ(::write(pipeEnds[1], "ping", 4), 4);
    runUntilQuit(loop);
    EXPECT_EQ(received, "ping");
    // The watch goes before its descriptor is closed, so the loop is not left watching a closed or
    // reused number.
    watch.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(TaskMailbox, EveryTaskRunsOnceAndEachProducersOrderIsKept) {
    TaskMailbox mailbox;
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    // One list per producer, all made before any thread starts. Only the consumer runs the tasks,
    // so the lists need no lock.
    std::vector<std::vector<int>> seen(producers);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                mailbox.push([&, p, i] { seen[static_cast<std::size_t>(p)].push_back(i); });
        });
    }
    std::size_t ran = 0;
    // A round may run 0 tasks while the producers are still pushing, so the counts are added up
    // until 4 × 2000 = 8000 have run.
    while (ran < producers * perProducer)
        ran += mailbox.runPending();  // the consumer: this thread
    for (auto& thread : threads)
        thread.join();
    // The producers have been joined and can push no more, so anything run here would be a task
    // beyond the 8000.
    EXPECT_EQ(mailbox.runPending(), 0u);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(perProducer));
        for (int i = 0; i < perProducer; ++i)
            EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(InputThread, WorkCrossesBothWaysAndStopRunsWhatWasHandedOver) {
    // Declared before the input thread, which refers to it, and so destroyed after it.
    FakeDescriptorWatcher mainWatcher;
    InputThread input(mainWatcher);
    std::atomic<bool> onInputThread{false};
    std::vector<std::string> onMain;
    input.start();
    input.perform([&] {
        onInputThread = input.loop().isLoopThread();
        input.performOnMain([&] { onMain.push_back("reported"); });
    });
    input.perform([&] { input.performOnMain([&] { onMain.push_back("last"); }); });
    input.stop();  // waits for both
    EXPECT_TRUE(onInputThread);
    EXPECT_TRUE(onMain.empty()) << "the main loop runs them when it comes to it";
    // Stands for one turn of the main loop: the reports run here, on the test's own thread, in the
    // order they were handed over.
    mainWatcher.fire();
    EXPECT_EQ(onMain, (std::vector<std::string>{"reported", "last"}));
}

}  // namespace
}  // namespace corvel::test
