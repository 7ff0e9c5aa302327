// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "backends/linux/access/AccessProtocol.h"

namespace corvel::access {

// Builds one message: the header, then fields appended little-endian. bytes() fills in the
// length.
class WireWriter {
  public:
    explicit WireWriter(MessageType type) {
        u32(0);
        u16(static_cast<std::uint16_t>(type));
        u16(0);
    }

    WireWriter& u8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    WireWriter& u16(std::uint16_t value) {
        for (unsigned shift = 0; shift < 16; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    WireWriter& u32(std::uint32_t value) {
        for (unsigned shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    // A u16 length and the bytes, cut to `limit`.
    WireWriter& text(std::string_view value, std::size_t limit) {
        if (value.size() > limit) value = value.substr(0, limit);
        u16(static_cast<std::uint16_t>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return *this;
    }

    // Moves the message out; the writer is spent.
    std::vector<std::uint8_t> bytes() {
        const auto length = static_cast<std::uint32_t>(bytes_.size());
        for (unsigned i = 0; i < 4; ++i)
            bytes_[i] = static_cast<std::uint8_t>(length >> (8 * i));
        return std::move(bytes_);
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace corvel::access
