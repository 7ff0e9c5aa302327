// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace corvel {

// The desktop's real-time broker on the system bus: it gives real-time scheduling to a thread
// of a process that may not take it itself, provided the process limits the CPU time its
// real-time threads may use without a pause (RLIMIT_RTTIME) to at most what the broker allows.
// Each call makes its own connection and waits for the answer, at most `timeoutMs`: it belongs
// on a worker thread, never on either loop.
class RealtimeKit {
  public:
    static constexpr int timeoutMs = 1000;
    static constexpr std::string_view service = "org.freedesktop.RealtimeKit1";
    static constexpr std::string_view path = "/org/freedesktop/RealtimeKit1";
    static constexpr std::string_view interface = "org.freedesktop.RealtimeKit1";

    // What the broker grants at most.
    struct Limits {
        int maxPriority = 0;
        std::int64_t cpuTimeMicroseconds = 0;  // RLIMIT_RTTIME the process must set, or less
    };

    // `address`: the bus, as a D-Bus address; empty: the system bus.
    explicit RealtimeKit(std::string address = {}) : address_(std::move(address)) {}

    Result<Limits> limits() const;
    // `thread` (a thread of this process) at `priority`, round-robin.
    Status makeThreadRealtime(pid_t thread, int priority) const;

  private:
    std::string address_;
};

}  // namespace corvel
