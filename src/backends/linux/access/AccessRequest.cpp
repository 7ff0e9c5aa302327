// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/access/AccessRequest.h"

#include "backends/linux/access/WireReader.h"
#include "backends/linux/access/WireWriter.h"

namespace corvel::access {

// Builds the requests a client sends and reads them back on the broker's side. Each builder chains
// its fields onto a WireWriter in the order in which parse takes them off a WireReader, so a
// change to a layout has to be made in both. After the header, hello has fields of its own, while
// the others start with the request number.
std::vector<std::uint8_t> AccessRequest::hello(std::uint16_t version) {
    return WireWriter(MessageType::hello).u32(access::magic).u16(version).u16(0).bytes();
}

std::vector<std::uint8_t> AccessRequest::listMice(std::uint32_t requestId) {
    return WireWriter(MessageType::listMice).u32(requestId).bytes();
}

std::vector<std::uint8_t> AccessRequest::openMouse(std::uint32_t requestId, std::uint32_t mouseId) {
    return WireWriter(MessageType::openMouse).u32(requestId).u32(mouseId).bytes();
}

std::vector<std::uint8_t> AccessRequest::openUinput(std::uint32_t requestId) {
    return WireWriter(MessageType::openUinput).u32(requestId).bytes();
}

std::vector<std::uint8_t> AccessRequest::releaseMouse(std::uint32_t requestId,
                                                      std::uint32_t mouseId) {
    return WireWriter(MessageType::releaseMouse).u32(requestId).u32(mouseId).bytes();
}

std::vector<std::uint8_t> AccessRequest::watchModifiers(std::uint32_t requestId, bool watch) {
    return WireWriter(MessageType::watchModifiers).u32(requestId).u32(watch ? 1 : 0).bytes();
}

std::variant<AccessRequest, AccessRequest::Rejection> AccessRequest::parse(
    std::span<const std::uint8_t> datagram) {
    if (datagram.size() > maxRequestBytes) return Rejection{RequestError::malformed};
    WireReader reader(datagram);
    const auto type = reader.header();
    if (!type) return Rejection{RequestError::malformed};

    AccessRequest request;
    request.type = static_cast<MessageType>(*type);
    if (request.type == MessageType::hello) {
        // Magic and version are only read here; comparing them is left to the caller, so a hello
        // with another version still parses.
        request.magic = reader.u32();
        request.version = reader.u16();
        if (reader.u16() != 0 || !reader.complete()) return Rejection{RequestError::malformed};
        return request;
    }
    // Read before the type is judged, so that the rejections further down can carry the number. A
    // datagram too short to hold it is rejected with number 0.
    request.requestId = reader.u32();
    if (!reader.ok()) return Rejection{RequestError::malformed};
    switch (request.type) {
        case MessageType::listMice:
        case MessageType::openUinput:
            break;
        case MessageType::openMouse:
        case MessageType::releaseMouse:
            request.mouseId = reader.u32();
            break;
        case MessageType::watchModifiers: {
            const std::uint32_t watch = reader.u32();
            // Only 0 and 1 are taken; a 2 is malformed, not true.
            if (watch > 1) return Rejection{RequestError::malformed, request.requestId};
            request.watch = watch == 1;
            break;
        }
        default:
            // Returns before the length check, since the right length of an unknown type's body
            // cannot be told.
            return Rejection{RequestError::unknownRequest, request.requestId};
    }
    if (!reader.complete()) return Rejection{RequestError::malformed, request.requestId};
    return request;
}

}  // namespace corvel::access
