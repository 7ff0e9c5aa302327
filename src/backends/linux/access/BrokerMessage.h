// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/access/AccessProtocol.h"
#include "backends/linux/access/ModifierSet.h"

namespace corvel::access {

// A mouse as the broker lists it: the number to open it by and udev's path of its event node,
// by which the client recognises it among the devices it sees itself.
struct ListedMouse {
    std::uint32_t id = 0;
    std::string syspath;
    friend bool operator==(const ListedMouse&, const ListedMouse&) = default;
};

// One message of the broker to a client. Only the fields of its type are meaningful.
struct BrokerMessage {
    MessageType type = MessageType::welcome;
    std::uint16_t version = 0;      // welcome
    bool sessionActive = false;     // welcome, session
    Refusal refusal{};              // refused
    RequestError error{};           // failed
    RevokeReason reason{};          // revoked
    std::string text;               // refused, failed: the reason in English, for the log
    std::uint32_t requestId = 0;    // mice, opened, failed
    std::uint32_t mouseId = 0;      // opened (uinputId for uinput), revoked
    std::vector<ListedMouse> mice;  // mice
    ModifierSet modifiers;          // modifiers

    static std::vector<std::uint8_t> welcome(bool sessionActive);
    static std::vector<std::uint8_t> refused(Refusal refusal, std::string_view text);
    // At most maxListedMice, each path at most maxSyspathBytes; longer paths are left out.
    static std::vector<std::uint8_t> miceList(std::uint32_t requestId,
                                              std::span<const ListedMouse> mice);
    // Sent with the descriptor attached.
    static std::vector<std::uint8_t> opened(std::uint32_t requestId, std::uint32_t mouseId);
    static std::vector<std::uint8_t> failed(std::uint32_t requestId, RequestError error,
                                            std::string_view text);
    static std::vector<std::uint8_t> revoked(std::uint32_t mouseId, RevokeReason reason);
    static std::vector<std::uint8_t> session(bool active);
    static std::vector<std::uint8_t> modifiersMessage(ModifierSet modifiers);

    // Nothing when the datagram is not exactly one well-formed message of a known type.
    static std::optional<BrokerMessage> parse(std::span<const std::uint8_t> datagram);
};

}  // namespace corvel::access
