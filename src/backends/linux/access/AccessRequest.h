// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "backends/linux/access/AccessProtocol.h"

namespace corvel::access {

// One request of a client to the broker. After the hello, every request starts with the
// client's request number, which the broker's answer repeats.
struct AccessRequest {
    MessageType type = MessageType::hello;
    std::uint32_t requestId = 0;
    std::uint32_t mouseId = 0;  // openMouse, releaseMouse
    std::uint32_t magic = 0;    // hello
    std::uint16_t version = 0;  // hello
    bool watch = false;         // watchModifiers

    static std::vector<std::uint8_t> hello(std::uint16_t version = access::version);
    static std::vector<std::uint8_t> listMice(std::uint32_t requestId);
    static std::vector<std::uint8_t> openMouse(std::uint32_t requestId, std::uint32_t mouseId);
    static std::vector<std::uint8_t> openUinput(std::uint32_t requestId);
    static std::vector<std::uint8_t> releaseMouse(std::uint32_t requestId, std::uint32_t mouseId);
    static std::vector<std::uint8_t> watchModifiers(std::uint32_t requestId, bool watch);

    // Why a datagram is not a request, with the request number to answer when it could be
    // read (a request of an unknown type still starts with one).
    struct Rejection {
        RequestError error;
        std::uint32_t requestId = 0;
    };
    // Reads one datagram as it arrived. Never reads outside it; a body longer or shorter than
    // its type's is malformed.
    static std::variant<AccessRequest, Rejection> parse(std::span<const std::uint8_t> datagram);
};

}  // namespace corvel::access
