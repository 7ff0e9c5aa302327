// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace corvel {

// Who is at the other end of a connection, as the kernel says (SO_PEERCRED), with the start
// time of its process: the process polkit is asked about is that one, not a later process that
// happens to get the same number.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::uint64_t startTime = 0;  // clock ticks after boot, field 22 of /proc/<pid>/stat

    static Result<PeerCredentials> of(int socket);
    // For log lines: "pid 123 (uid 1000)".
    std::string describe() const;
};

}  // namespace corvel
