// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "backends/linux/access/UniqueFd.h"

namespace corvel::access {

// Sends and receives whole datagrams on a SOCK_SEQPACKET socket without ever waiting, with at
// most one descriptor attached (SCM_RIGHTS).
class MessageSocket {
  public:
    // 0 when the datagram went out; otherwise the errno (EAGAIN: the peer is not reading).
    static int send(int socket, std::span<const std::uint8_t> bytes, int attachedFd = -1);

    struct Received {
        std::size_t size = 0;    // bytes in the buffer
        bool truncated = false;  // the datagram was longer than the buffer
        bool closed = false;     // the peer has gone
        int error = 0;           // EAGAIN when nothing is waiting
        UniqueFd fd;             // the first descriptor attached; any others are closed
    };
    static Received receive(int socket, std::span<std::uint8_t> buffer);
};

}  // namespace corvel::access
