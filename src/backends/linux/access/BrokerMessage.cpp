// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/access/BrokerMessage.h"

#include "backends/linux/access/WireReader.h"
#include "backends/linux/access/WireWriter.h"

namespace corvel::access {

namespace {

// Builds the datagrams the broker sends and reads them back on the client's side. Each builder
// writes its fields in the order in which parse takes them, so both have to change together. parse
// checks the type, then the values of that type's fields, and last that the body was used up; a
// failure at any step gives no message, not a half-filled one. The range checks come before the
// casts to the enums, so a code taken from a datagram has a name.
constexpr bool knownRefusal(std::uint16_t code) {
    return code >= static_cast<std::uint16_t>(Refusal::notAuthorized) &&
           code <= static_cast<std::uint16_t>(Refusal::checkFailed);
}

// The values of RequestError run from 1 to 8 without gaps, so the two ends are enough. One added
// after tooManyOpen has to become the new upper end, or parse drops the messages that carry it.
constexpr bool knownError(std::uint16_t code) {
    return code >= static_cast<std::uint16_t>(RequestError::malformed) &&
           code <= static_cast<std::uint16_t>(RequestError::tooManyOpen);
}

constexpr bool knownReason(std::uint16_t code) {
    return code >= static_cast<std::uint16_t>(RevokeReason::sessionInactive) &&
           code <= static_cast<std::uint16_t>(RevokeReason::brokerStopping);
}

// A flag byte: 0 or 1, anything else is malformed.
std::optional<bool> flag(WireReader& reader) {
    const std::uint8_t value = reader.u8();
    if (value > 1) return std::nullopt;
    return value == 1;
}

}  // namespace

std::vector<std::uint8_t> BrokerMessage::welcome(bool sessionActive) {
    return WireWriter(MessageType::welcome).u16(access::version).u8(sessionActive ? 1 : 0).bytes();
}

std::vector<std::uint8_t> BrokerMessage::refused(Refusal refusal, std::string_view text) {
    return WireWriter(MessageType::refused)
        .u16(static_cast<std::uint16_t>(refusal))
        .text(text, maxTextBytes)
        .bytes();
}

std::vector<std::uint8_t> BrokerMessage::miceList(std::uint32_t requestId,
                                                  std::span<const ListedMouse> mice) {
    // Chosen before anything is written, because the count goes ahead of the entries and has to
    // match them. The pointers lead into mice and are used only within this call.
    std::vector<const ListedMouse*> fitting;
    for (const ListedMouse& mouse : mice) {
        // Counts the mice kept, not those looked at: an overlong path takes no place, so of 70
        // mice with 3 such paths the first 64 of the other 67 are sent. 64 paths of 512 bytes make
        // 32768 bytes, well below maxBrokerMessageBytes.
        if (fitting.size() == maxListedMice) break;
        if (mouse.syspath.size() <= maxSyspathBytes) fitting.push_back(&mouse);
    }
    WireWriter writer(MessageType::mice);
    writer.u32(requestId).u16(static_cast<std::uint16_t>(fitting.size()));
    for (const ListedMouse* mouse : fitting)
        writer.u32(mouse->id).text(mouse->syspath, maxSyspathBytes);
    return writer.bytes();
}

std::vector<std::uint8_t> BrokerMessage::opened(std::uint32_t requestId, std::uint32_t mouseId) {
    return WireWriter(MessageType::opened).u32(requestId).u32(mouseId).bytes();
}

std::vector<std::uint8_t> BrokerMessage::failed(std::uint32_t requestId, RequestError error,
                                                std::string_view text) {
    return WireWriter(MessageType::failed)
        .u32(requestId)
        .u16(static_cast<std::uint16_t>(error))
        .text(text, maxTextBytes)
        .bytes();
}

std::vector<std::uint8_t> BrokerMessage::revoked(std::uint32_t mouseId, RevokeReason reason) {
    return WireWriter(MessageType::revoked)
        .u32(mouseId)
        .u16(static_cast<std::uint16_t>(reason))
        .bytes();
}

std::vector<std::uint8_t> BrokerMessage::session(bool active) {
    return WireWriter(MessageType::session).u8(active ? 1 : 0).bytes();
}

std::vector<std::uint8_t> BrokerMessage::modifiersMessage(ModifierSet modifiers) {
    return WireWriter(MessageType::modifiers).u8(modifiers.bits).bytes();
}

std::optional<BrokerMessage> BrokerMessage::parse(std::span<const std::uint8_t> datagram) {
    if (datagram.size() > maxBrokerMessageBytes) return std::nullopt;
    WireReader reader(datagram);
    const auto type = reader.header();
    if (!type) return std::nullopt;
    BrokerMessage message;
    message.type = static_cast<MessageType>(*type);
    switch (message.type) {
        case MessageType::welcome: {
            // Handed on unchecked; whether the version suits is for the caller to decide.
            message.version = reader.u16();
            const auto active = flag(reader);
            if (!active) return std::nullopt;
            message.sessionActive = *active;
            break;
        }
        case MessageType::refused: {
            const std::uint16_t code = reader.u16();
            if (!knownRefusal(code)) return std::nullopt;
            message.refusal = static_cast<Refusal>(code);
            message.text = reader.text(maxTextBytes);
            break;
        }
        case MessageType::mice: {
            message.requestId = reader.u32();
            const std::uint16_t count = reader.u16();
            // Bounds the list before an entry is read: a count of 65 is refused outright.
            if (count > maxListedMice) return std::nullopt;
            // Stops after the first entry that cannot be read whole, so a count larger than the
            // body holds does not fill the list with empty mice. That last entry is still pushed,
            // but the check after the switch then refuses the message.
            for (std::uint16_t i = 0; i < count && reader.ok(); ++i) {
                ListedMouse mouse;
                mouse.id = reader.u32();
                mouse.syspath = reader.text(maxSyspathBytes);
                message.mice.push_back(std::move(mouse));
            }
            break;
        }
        case MessageType::opened:
            message.requestId = reader.u32();
            message.mouseId = reader.u32();
            break;
        case MessageType::failed: {
            message.requestId = reader.u32();
            const std::uint16_t code = reader.u16();
            if (!knownError(code)) return std::nullopt;
            message.error = static_cast<RequestError>(code);
            message.text = reader.text(maxTextBytes);
            break;
        }
        case MessageType::revoked: {
            message.mouseId = reader.u32();
            const std::uint16_t code = reader.u16();
            if (!knownReason(code)) return std::nullopt;
            message.reason = static_cast<RevokeReason>(code);
            break;
        }
        case MessageType::session: {
            const auto active = flag(reader);
            if (!active) return std::nullopt;
            message.sessionActive = *active;
            break;
        }
        case MessageType::modifiers:
            message.modifiers.bits = reader.u8();
            // A bit outside ModifierSet::all refuses the message instead of being masked off.
            if ((message.modifiers.bits & ~ModifierSet::all) != 0) return std::nullopt;
            break;
        default:
            // The types a client sends, such as hello (0x01), end here too.
            return std::nullopt;
    }
    if (!reader.complete()) return std::nullopt;
    return message;
}

}  // namespace corvel::access
