// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/MouseIdentity.h"

#include <linux/input.h>

#include <charconv>
#include <vector>

#include "backends/linux/Utf8Sequence.h"

namespace corvel {

namespace {}  // namespace

// Presence is what counts, not the value: an id of 0 passes the test, since the optionals are
// checked before they are dereferenced. The location is copied as it stands.
std::optional<MouseID> MouseIdentity::idOf(const MouseNode& node) {
    if (!node.vendorID || !node.productID) return std::nullopt;
    return MouseID{*node.vendorID, *node.productID, node.location};
}

std::string MouseIdentity::transport(std::uint32_t busType) {
    switch (busType) {
        case BUS_USB:
            return "USB";
        case BUS_BLUETOOTH:
            return "Bluetooth";
        case BUS_I8042:
            return "PS/2";
        case BUS_I2C:
            return "I2C";
        case BUS_SPI:
            return "SPI";
        case BUS_HOST:
            return "Built-in";
        case BUS_VIRTUAL:
            return "Virtual";
        case BUS_RS232:
            return "Serial";
        default:
            return "USB";  // what the device list assumes when the system names none
    }
}

// Worked example: "3-1.4.2" gives 3 << 24, then 1 << 20, 4 << 16 and 2 << 12, together 0x03142000.
std::optional<std::int64_t> MouseIdentity::usbLocation(std::string_view name) {
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    unsigned bus = 0;
    const auto busEnd = name.data() + dash;
    // from_chars stops at the first character that is no digit, so the end pointer must match too:
    // "usb3-1" and "3x-1" both fail here.
    if (auto [p, ec] = std::from_chars(name.data(), busEnd, bus); ec != std::errc{} || p != busEnd)
        return std::nullopt;
    if (bus == 0 || bus > 0xFF) return std::nullopt;

    std::int64_t location = static_cast<std::int64_t>(bus) << 24;
    // The first port goes in bits 20 to 23 and each later one four bits lower. The sixth lands at
    // shift 0; a seventh finds shift at -4 and is refused before the shift is used.
    int shift = 20;
    std::string_view rest = name.substr(dash + 1);
    while (true) {
        const auto dot = rest.find('.');
        const std::string_view hop = rest.substr(0, dot);
        unsigned port = 0;
        const auto end = hop.data() + hop.size();
        // An empty hop, as in "3-1..2" or "3-1.", fails here, and so does an interface name such
        // as "3-1:1.0", whose first hop stops at the colon.
        if (auto [p, ec] = std::from_chars(hop.data(), end, port);
            hop.empty() || ec != std::errc{} || p != end) {
            return std::nullopt;
        }
        // Port 0 is refused because its nibble would look the same as no hop at all: "3-1" and
        // "3-1.0" would share a location.
        if (port == 0 || port > 0xF || shift < 0) return std::nullopt;
        location |= static_cast<std::int64_t>(port) << shift;
        shift -= 4;
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return location;
}

std::int64_t MouseIdentity::hashedLocation(std::string_view key) {
    std::uint32_t hash = 2166136261U;
    for (const char c : key) {
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed and
        // change the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash;
}

MouseIdentity::Name MouseIdentity::sanitizeName(std::string_view raw) {
    Name name;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < raw.size();) {
        // Checked only while input remains, so a name of exactly maxNameCharacters is not marked
        // truncated. Sequences are appended whole, so the cut cannot split one.
        if (characters == maxNameCharacters) {
            name.truncated = true;
            break;
        }
        const std::size_t length = Utf8Sequence::lengthAt(raw, i);
        if (length == 0) {
            // Only one byte is skipped, so decoding can pick up again at the next valid sequence.
            name.invalidUtf8 = true;
            name.text += Utf8Sequence::replacement;
            ++i;
        } else if (length == 1 && (static_cast<unsigned char>(raw[i]) < 0x20 || raw[i] == 0x7F)) {
            name.text += ' ';
            ++i;
        } else {
            name.text.append(raw.substr(i, length));
            i += length;
        }
        ++characters;
    }
    // Trailing blanks are padding some firmware leaves in its fixed-size name field.
    while (!name.text.empty() && name.text.back() == ' ')
        name.text.pop_back();
    return name;
}

}  // namespace corvel
