// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvel {

// What the kernel, udev and windows hand over as names is bytes, not always UTF-8: the texts
// Corvel keeps or writes are mended one sequence at a time.
struct Utf8Sequence {
    // U+FFFD, for a byte that starts no valid sequence.
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";

    // The length of the UTF-8 sequence starting at `s[i]`, or 0 when it is not a valid one
    // (overlong forms, surrogates and values above U+10FFFF included).
    static std::size_t lengthAt(std::string_view s, std::size_t i) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char b0 = byte(i);
        if (b0 < 0x80) return 1;
        std::size_t length = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, min = 0x80, cp = b0 & 0x1FU;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, min = 0x800, cp = b0 & 0x0FU;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, cp = b0 & 0x07U;
        } else {
            return 0;
        }
        if (i + length > s.size()) return 0;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return 0;
            cp = cp << 6 | (byte(i + k) & 0x3FU);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return length;
    }
};

}  // namespace corvel
