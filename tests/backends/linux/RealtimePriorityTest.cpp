// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/RealtimePriority.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "FakeBusService.h"
#include "FakeDescriptorWatcher.h"
#include "PrivateBus.h"
#include "platform/Log.h"

namespace corvel {
namespace {

using Outcome = RealtimePriority::Outcome;

// The system as the test scripts it, noting every limit set and every request made.
struct ScriptedSystem {
    // Error numbers that the fake limit call and the fake kernel request return, with 0 for
    // success.
    int limitError = 0;
    int kernelAnswer = 0;
    // Highest priority first, then the real-time CPU time in microseconds.
    Result<RealtimeKit::Limits> brokerLimits = Result<RealtimeKit::Limits>::success({20, 200'000});
    Status brokerAnswer = Status::success();

    // Soft and hard limit of each call, in call order, in microseconds.
    std::vector<std::pair<rlim_t, rlim_t>> limits;
    std::vector<int> kernelRequests;
    std::vector<std::pair<pid_t, int>> brokerRequests;

    // The callbacks hold a pointer to this object, so it has to outlive the RealtimePriority given
    // them. The tests declare it first for that reason. Answers are read when a callback runs, not
    // when the System is built.
    RealtimePriority::System system() {
        return {
            .limitRealtimeCpu =
                [this](rlim_t soft, rlim_t hard) {
                    // Noted before the answer is given, so an attempt that fails is recorded too.
                    // The case with EPERM for the limit still expects one pair.
                    limits.emplace_back(soft, hard);
                    return limitError;
                },
            .raiseCallingThread =
                [this](int priority) {
                    kernelRequests.push_back(priority);
                    return kernelAnswer;
                },
            .brokerLimits = [this] { return brokerLimits; },
            .askBroker =
                [this](pid_t thread, int priority) {
                    brokerRequests.emplace_back(thread, priority);
                    return brokerAnswer;
                },
        };
    }
};

// Never real-time without the limit; the broker only when the kernel says no, at no more than
// it grants and under the limit it insists on; every way it ends said in one line.
TEST(RealtimePriority, AsksTheKernelThenTheDesktopWithinTheirLimits) {
    using Limits = RealtimeKit::Limits;
    struct Case {
        const char* name;
        int limitError;
        int kernelAnswer;
        Result<Limits> brokerLimits;
        Status brokerAnswer;
        // What raiseCallingThread returns, before any broker is asked. A broker's grant or refusal
        // shows only in the fields below.
        Outcome outcome;
        std::vector<std::pair<rlim_t, rlim_t>> limits;
        // Empty when no request may reach the broker.
        std::optional<int> brokerPriority;
        std::string line;  // its start
    };
    // The first limit pair belongs to the kernel attempt, and a second appears only when the
    // broker is about to be asked. With a grant of 20 and 200'000 the request stays at priority 10
    // under 100'000 and 200'000. With 5 and 50'000 it drops to priority 5, the hard limit to
    // 50'000 and the soft one to half of that. EPERM from the kernel leads to the broker, while
    // EINVAL ends the attempt. Missing limits or a top priority of 0 end it before a second limit
    // is set.
    const Case cases[] = {
        {"the kernel grants it",
         0,
         0,
         Result<Limits>::success({20, 200'000}),
         Status::success(),
         Outcome::raised,
         {{100'000, 200'000}},
         std::nullopt,
         "⚡ The input thread runs at real-time priority 10"},
        {"no limit, no priority",
         EPERM,
         0,
         Result<Limits>::success({20, 200'000}),
         Status::success(),
         Outcome::stayNormal,
         {{100'000, 200'000}},
         std::nullopt,
         "⚠️ The input thread runs at normal priority (its real-time CPU time cannot be "
         "limited"},
        {"the kernel fails otherwise",
         0,
         EINVAL,
         Result<Limits>::success({20, 200'000}),
         Status::success(),
         Outcome::stayNormal,
         {{100'000, 200'000}},
         std::nullopt,
         "⚠️ The input thread runs at normal priority (Invalid argument)"},
        {"the desktop grants it",
         0,
         EPERM,
         Result<Limits>::success({20, 200'000}),
         Status::success(),
         Outcome::askBroker,
         {{100'000, 200'000}, {100'000, 200'000}},
         10,
         "⚡ The input thread runs at real-time priority 10, granted by the desktop"},
        {"the desktop grants less",
         0,
         EPERM,
         Result<Limits>::success({5, 50'000}),
         Status::success(),
         Outcome::askBroker,
         {{100'000, 200'000}, {25'000, 50'000}},
         5,
         "⚡ The input thread runs at real-time priority 5, granted by the desktop"},
        {"no broker",
         0,
         EPERM,
         Result<Limits>::failure("org.freedesktop.DBus.Error.ServiceUnknown: no such name"),
         Status::success(),
         Outcome::askBroker,
         {{100'000, 200'000}},
         std::nullopt,
         "⚠️ The input thread runs at normal priority (the desktop grants no real-time "
         "priority: "
         "org.freedesktop.DBus.Error.ServiceUnknown"},
        {"the broker grants nothing",
         0,
         EPERM,
         Result<Limits>::success({0, 200'000}),
         Status::success(),
         Outcome::askBroker,
         {{100'000, 200'000}},
         std::nullopt,
         "⚠️ The input thread runs at normal priority (the desktop grants no real-time "
         "priority)"},
        {"the broker refuses",
         0,
         EPERM,
         Result<Limits>::success({20, 200'000}),
         Status::failure("org.freedesktop.DBus.Error.AccessDenied: no"),
         Outcome::askBroker,
         {{100'000, 200'000}, {100'000, 200'000}},
         10,
         "⚠️ The input thread runs at normal priority (the desktop refused real-time priority: "
         "org.freedesktop.DBus.Error.AccessDenied: no)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        // Filled by position, so the order of the first four fields in ScriptedSystem matters. The
        // recording vectors start empty for each case.
        ScriptedSystem scripted{c.limitError, c.kernelAnswer, c.brokerLimits, c.brokerAnswer};
        test::FakeDescriptorWatcher mainLoop;
        RealtimePriority priority(mainLoop, scripted.system());
        const Outcome outcome = priority.raiseCallingThread();
        EXPECT_EQ(outcome, c.outcome);
        // The second step runs only when the first asks for it. The thread id just has to arrive
        // unchanged at the fake broker, so any number will do.
        if (outcome == Outcome::askBroker) priority.raiseThroughBroker(4242);
        EXPECT_EQ(scripted.limits, c.limits);
        // The kernel is asked exactly once if the limit could be set, and not at all otherwise.
        EXPECT_EQ(scripted.kernelRequests.size(), c.limitError == 0 ? 1u : 0u);
        if (c.brokerPriority) {
            ASSERT_EQ(scripted.brokerRequests.size(), 1u);
            EXPECT_EQ(scripted.brokerRequests[0], std::make_pair(pid_t{4242}, *c.brokerPriority));
        } else {
            EXPECT_TRUE(scripted.brokerRequests.empty());
        }
        ASSERT_EQ(log.lines().size(), 1u);
        // A match at position 0 makes this a prefix test, which leaves the rest of the line free.
        EXPECT_EQ(log.lines()[0].rfind(c.line, 0), 0u) << log.lines()[0];
    }
}

// Past the limit the kernel signals; the thread goes back to normal scheduling from the handler
// itself (the input loop is the one not pausing) and the main loop says so, once.
TEST(RealtimePriority, AnOverrunPutsTheThreadBackToNormal) {
    ScopedLogCapture log;
    ScriptedSystem scripted;
    test::FakeDescriptorWatcher mainLoop;
    RealtimePriority priority(mainLoop, scripted.system());
    ASSERT_EQ(priority.raiseCallingThread(), Outcome::raised);
    // Drops the line about the raised priority, so that the checks below count only what the
    // overrun logs.
    log.clear();

    // The default action of SIGXCPU ends the process, so getting past this line shows that a
    // handler is installed. raise returns after the handler has run on this thread, which lets the
    // next check look at its effect at once.
    ASSERT_EQ(std::raise(SIGXCPU), 0);  // the process goes on: the signal is handled
    // Zero stands for the calling thread, the same one that took the signal.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    // The message is expected from the main loop's side, once its watched descriptor fires. The
    // 100 ms it names is the soft limit of 100'000 microseconds.
    mainLoop.fire();
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "⚠️ The input thread ran 100 ms without a pause: it is back to "
                               "normal priority"});

    // A second signal must still be handled, but it adds no second line.
    ASSERT_EQ(std::raise(SIGXCPU), 0);
    mainLoop.fire();
    EXPECT_EQ(log.lines().size(), 1u);
}

// The desktop's broker as the input thread meets it: its limits read as properties, the request
// carrying the thread and the priority; a refusal and a missing broker are failures.
TEST(RealtimeKit, ReadsTheLimitsAndAsksForTheThread) {
    // Declared first so that the bus is still up when the fake broker on it is destroyed.
    test::PrivateBus bus;
    // Guards requests and refuse, which the broker's handler and the test body share.
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> requests;
    bool refuse = false;
    test::FakeBusService broker(bus.address(), "org.freedesktop.RealtimeKit1",
                                [&](GDBusMessage* call, GVariant*& reply, std::string& error) {
                                    const std::string member = g_dbus_message_get_member(call);
                                    GVariant* body = g_dbus_message_get_body(call);
                                    if (member == "Get") {
                                        const gchar* interface = nullptr;
                                        const gchar* property = nullptr;
                                        // The &s format lends pointers into the message body, so
                                        // the strings are not freed and are valid only as long as
                                        // the body is.
                                        g_variant_get(body, "(&s&s)", &interface, &property);
                                        // A property value travels wrapped in a variant, with its
                                        // own integer type: 32 bits for the priority, 64 for the
                                        // time.
                                        if (std::string(property) == "MaxRealtimePriority")
                                            reply = g_variant_new("(v)", g_variant_new_int32(20));
                                        else if (std::string(property) == "RTTimeUSecMax")
                                            reply =
                                                g_variant_new("(v)", g_variant_new_int64(200'000));
                                        else
                                            error = "no such property";
                                        return true;
                                    }
                                    if (member != "MakeThreadRealtime") return false;
                                    const std::lock_guard lock(mutex);
                                    // A refusal returns before the request is noted, so requests
                                    // holds only what was granted.
                                    if (refuse) {
                                        error = "not allowed";
                                        return true;
                                    }
                                    std::uint64_t thread = 0;
                                    std::uint32_t priority = 0;
                                    // The format writes a 64-bit and a 32-bit unsigned value
                                    // through these pointers, so the variables must have exactly
                                    // those widths.
                                    g_variant_get(body, "(tu)", &thread, &priority);
                                    requests.emplace_back(thread, priority);
                                    return true;
                                });
    const RealtimeKit kit(bus.address());

    const auto limits = kit.limits();
    // Stops here on failure, since the checks below dereference the value.
    ASSERT_TRUE(limits.ok()) << limits.error;
    EXPECT_EQ(limits.value->maxPriority, 20);
    EXPECT_EQ(limits.value->cpuTimeMicroseconds, 200'000);

    const Status granted = kit.makeThreadRealtime(1234, 10);
    EXPECT_TRUE(granted.ok()) << granted.error;
    {
        // The lock must be gone before the next request. The handler takes the same mutex, and a
        // call made while holding it would wait for a reply that cannot come.
        const std::lock_guard lock(mutex);
        EXPECT_EQ(requests, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{1234, 10}}));
        refuse = true;
    }
    const Status refused = kit.makeThreadRealtime(1234, 10);
    // The handler's bare text comes back behind the D-Bus error name, and the kit passes both on.
    EXPECT_EQ(refused.error, "org.freedesktop.DBus.Error.Failed: not allowed");

    // Nothing listens at this path. Building the kit is still fine, and the failure comes out of
    // limits().
    const RealtimeKit nowhere("unix:path=/nonexistent/corvel-test-bus");
    // Only the start is compared, because the rest is the connection error's own text.
    EXPECT_EQ(nowhere.limits().error.rfind("no system bus: ", 0), 0u);
}

}  // namespace
}  // namespace corvel
