// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// Which mouse an event came from: the vendor id, product id and location value that the
// device list joins into a mouse's id ("vendor-product-location" in decimal), the key of its
// own profile. Kept as numbers so that an event stays a plain value; the text is made only
// where a person or a file reads it.
struct MouseID {
    // The longest text: three 64-bit numbers with their signs and two dashes.
    static constexpr std::size_t maxTextLength = 3 * 20 + 2;

    std::int64_t vendorID = 0;
    std::int64_t productID = 0;
    std::int64_t locationID = 0;

    // "vendor-product-location" in decimal, as the device list spells the id.
    std::string text() const;
    // The same into a buffer of its own, for paths that must not allocate; returns the length.
    std::size_t write(std::array<char, maxTextLength>& buffer) const;

    // The id a device list's text names; none unless the text is exactly in that form (three
    // decimal integers without padding or plus signs, joined by "-"), so a text and its id
    // always read the same both ways. The shared profile's key names no mouse.
    static std::optional<MouseID> parse(std::string_view text);

    friend constexpr bool operator==(const MouseID&, const MouseID&) = default;
};

}  // namespace corvel
