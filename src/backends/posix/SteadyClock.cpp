// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/SteadyClock.h"

#include <chrono>
#include <thread>

namespace corvel {
namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr double referenceDateOffset = 978307200.0;

}  // namespace

double SteadyClock::mediaTime() const {
    // This clock never runs backwards, so the difference between two readings is a true elapsed
    // time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

double SteadyClock::absoluteTime() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A Unix time of 978307260 gives 60; moments before the reference date come out negative.
    return std::chrono::duration<double>(now).count() - referenceDateOffset;
}

void SteadyClock::sleep(double seconds) {
    // Zero, negative and NaN all fail this test and return at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace corvel
