// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "backends/linux/access/AccessProtocol.h"

namespace corvel::access {

// Reads one received message. header() checks that its length field is exactly what arrived
// and that the reserved field is zero; every read after that checks it stays inside the body
// and, once one fails, all later ones fail too, so a parser checks ok() once at its end.
class WireReader {
  public:
    explicit WireReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The message's type, or nothing when the header is broken.
    std::optional<std::uint16_t> header() {
        const auto length = u32();
        const auto type = u16();
        const auto reserved = u16();
        if (!ok_ || length != bytes_.size() || reserved != 0) return std::nullopt;
        return type;
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    // A u16 length and that many bytes, refused when longer than `limit`.
    std::string text(std::size_t limit) {
        const std::size_t length = u16();
        if (!ok_ || length > limit || length > remaining()) {
            ok_ = false;
            return {};
        }
        std::string value(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
        offset_ += length;
        return value;
    }

    std::size_t remaining() const { return bytes_.size() - offset_; }
    // Every read stayed inside the message and nothing is left over.
    bool complete() const { return ok_ && remaining() == 0; }
    bool ok() const { return ok_; }

  private:
    std::uint64_t take(std::size_t count) {
        if (!ok_ || count > remaining()) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= std::uint64_t{bytes_[offset_ + i]} << (8 * i);
        offset_ += count;
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace corvel::access
