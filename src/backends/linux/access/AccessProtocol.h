// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The vocabulary of the access broker's protocol (docs/access-protocol.md), shared by the
// broker and its client. Every message is one datagram on a SOCK_SEQPACKET socket: an 8-byte
// header (total length, type, a reserved zero) and a body of fixed layout, little-endian.
namespace corvel::access {

inline constexpr std::uint32_t magic = 0x42415643;  // "CVAB" as its bytes are sent
inline constexpr std::uint16_t version = 1;

inline constexpr std::size_t headerBytes = 8;
// The longest request has a 12-byte body; anything much longer is not ours.
inline constexpr std::size_t maxRequestBytes = 64;
inline constexpr std::size_t maxBrokerMessageBytes = 65536;
inline constexpr std::size_t maxListedMice = 64;
inline constexpr std::size_t maxSyspathBytes = 512;
inline constexpr std::size_t maxTextBytes = 512;

inline constexpr std::string_view defaultSocketPath = "/run/corvel/access.socket";
// The polkit action a peer must be granted (resources/linux/org.corvel.access.policy).
inline constexpr std::string_view actionId = "org.corvel.access.input";
// The keyboard Corvel makes through uinput to press its shortcuts: its keys are Corvel's own.
inline constexpr std::string_view virtualKeyboardName = "Corvel virtual keyboard";

enum class MessageType : std::uint16_t {
    // Client to broker.
    hello = 0x01,
    listMice = 0x02,
    openMouse = 0x03,
    openUinput = 0x04,
    releaseMouse = 0x05,
    watchModifiers = 0x06,
    // Broker to client.
    welcome = 0x81,
    refused = 0x82,
    mice = 0x83,
    opened = 0x84,
    failed = 0x85,
    revoked = 0x86,
    session = 0x87,
    modifiers = 0x88,
};

// Why the broker turned a connection away; it closes the connection after saying so.
enum class Refusal : std::uint16_t {
    notAuthorized = 1,
    noLocalSession = 2,
    unsupportedVersion = 3,
    badHandshake = 4,
    busy = 5,
    checkFailed = 6,
};

// Why one request was refused; the connection stays open.
enum class RequestError : std::uint16_t {
    malformed = 1,
    unknownRequest = 2,
    notGranted = 3,
    sessionInactive = 4,
    unknownDevice = 5,
    notAMouse = 6,
    openFailed = 7,
    tooManyOpen = 8,
};

// Why the broker took back a mouse it had opened for the client.
enum class RevokeReason : std::uint16_t {
    sessionInactive = 1,
    accessWithdrawn = 2,
    brokerStopping = 3,
};

// The mouse id of the descriptor an `opened` message carries for uinput.
inline constexpr std::uint32_t uinputId = 0;

}  // namespace corvel::access
