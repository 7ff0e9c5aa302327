// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/access/MessageSocket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace corvel::access {

// Sends or receives one datagram per call without waiting, with a descriptor passed along as
// SCM_RIGHTS control data. Both directions retry when a signal interrupts them and hand back other
// failures as errno values, EAGAIN among them when the call would have blocked. The sender keeps
// its own descriptor; the receiver gets a new one.
int MessageSocket::send(int socket, std::span<const std::uint8_t> bytes, int attachedFd) {
    iovec part{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (attachedFd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &attachedFd, sizeof attachedFd);
    }
    while (true) {
        // With MSG_NOSIGNAL a peer that is gone gives EPIPE instead of a SIGPIPE, which would by
        // default end the process.
        const ssize_t sent = ::sendmsg(socket, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0) return 0;
        if (errno != EINTR) return errno;
    }
}

MessageSocket::Received MessageSocket::receive(int socket, std::span<std::uint8_t> buffer) {
    Received received;
    iovec part{buffer.data(), buffer.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Room for a few descriptors, so that a peer sending more than one cannot leave any open.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t size = 0;
    do {
        // Close-on-exec is set as the descriptors arrive, leaving no gap in which another thread's
        // fork and exec could inherit them.
        size = ::recvmsg(socket, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (size < 0 && errno == EINTR);
    if (size < 0) {
        received.error = errno;
        return received;
    }
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // The length includes the control header: taking off CMSG_LEN(0) leaves 8 bytes for two
        // descriptors of 4 bytes, so count is 2.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            if (!received.fd) {
                received.fd.reset(fd);
            } else {
                UniqueFd extra(fd);
            }
        }
    }
    // A datagram of no bytes is how a sequenced-packet socket reports its peer gone.
    received.closed = size == 0;
    received.size = static_cast<std::size_t>(size);
    // Set when the datagram was longer than the buffer; the rest of it is lost.
    received.truncated = (header.msg_flags & MSG_TRUNC) != 0;
    return received;
}

}  // namespace corvel::access
