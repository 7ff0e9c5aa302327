// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any bytes to the access broker: to its two parsers whole, and to one connection as a
// conversation. The input is a sequence of chunks, each a length byte and that many bytes of
// a datagram, except for four control lengths that stand for what the world around the
// connection does: a verdict of the authority, a change of modifiers, a mouse unplugged, the
// peer reading what was sent. Whatever arrives, the connection never reads out of bounds,
// never leaks a descriptor and keeps its queue bounded.
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "access/BrokerConnection.h"
#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/MessageSocket.h"
#include "platform/Log.h"

namespace {

using namespace corvel;

constexpr std::uint8_t verdictChunk = 0xFF;
constexpr std::uint8_t modifiersChunk = 0xFE;
constexpr std::uint8_t unplugChunk = 0xFD;
constexpr std::uint8_t readChunk = 0xFC;

class Token : public PeerWatch {};

// The world around one connection: three mice, any of which opens as an event descriptor.
class FuzzHost : public ConnectionHost {
  public:
    std::vector<access::ListedMouse> listMice() override {
        return {{1, "/sys/devices/a/event1"}, {2, "/sys/devices/b/event2"}, {3, "/sys/c/event3"}};
    }
    Opened openMouse(std::uint32_t id) override {
        Opened opened;
        if (id >= 1 && id <= 3)
            opened.fd.reset(::eventfd(0, EFD_CLOEXEC));
        else
            opened.error = access::RequestError::unknownDevice;
        return opened;
    }
    Opened openUinput() override {
        Opened opened;
        opened.fd.reset(::eventfd(0, EFD_CLOEXEC));
        return opened;
    }
    std::unique_ptr<PeerWatch> follow(const PeerCredentials&,
                                      PeerAuthority::Callback changed) override {
        verdict = std::move(changed);
        return std::make_unique<Token>();
    }
    ModifierSet modifiers() override { return current; }
    void modifierWatchersChanged() override {}
    void connectionClosed(BrokerConnection&) override { closed = true; }

    PeerAuthority::Callback verdict;
    ModifierSet current;
    bool closed = false;
};

void drain(int socket) {
    std::array<std::uint8_t, access::maxBrokerMessageBytes> buffer{};
    while (true) {
        auto received = access::MessageSocket::receive(socket, buffer);
        if (received.error != 0 || received.closed) return;
        // Whatever the broker sends must be a message of ours.
        if (!received.truncated &&
            !access::BrokerMessage::parse(std::span(buffer.data(), received.size)))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto quiet = Log::setSink([](std::string_view) {});
    (void)quiet;
    const std::span<const std::uint8_t> input(data, size);
    (void)access::AccessRequest::parse(input);
    (void)access::BrokerMessage::parse(input);

    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0)
        return 0;
    UniqueFd peer(sockets[1]);
    FuzzHost host;
    {
        BrokerConnection connection(nullptr, UniqueFd(sockets[0]),
                                    PeerCredentials{1, 1000, 1000, 1}, host);
        std::size_t at = 0;
        while (at < size && !host.closed) {
            const std::uint8_t length = data[at++];
            const std::uint8_t argument = at < size ? data[at] : 0;
            switch (length) {
                case verdictChunk: {
                    ++at;
                    if (!host.verdict) break;
                    PeerVerdict verdict;
                    verdict.standing = static_cast<PeerVerdict::Standing>(argument % 3);
                    verdict.reason = "fuzzed";
                    host.verdict(verdict);
                    break;
                }
                case modifiersChunk:
                    ++at;
                    host.current.bits = argument & ModifierSet::all;
                    connection.modifiersChanged(host.current);
                    break;
                case unplugChunk:
                    ++at;
                    connection.mouseGone(argument);
                    break;
                case readChunk:
                    drain(peer.get());
                    break;
                default: {
                    const std::size_t take = std::min<std::size_t>(length, size - at);
                    connection.handle(input.subspan(at, take), false);
                    at += take;
                    break;
                }
            }
            if (connection.openMice() > BrokerConnection::maxOpenMice) __builtin_trap();
        }
    }
    drain(peer.get());
    return 0;
}
