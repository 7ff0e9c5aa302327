// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

// Which modifier keys are held, left or right alike: all the access broker ever tells about a
// keyboard.
struct ModifierSet {
    static constexpr std::uint8_t shift = 1U << 0U;
    static constexpr std::uint8_t control = 1U << 1U;
    static constexpr std::uint8_t alt = 1U << 2U;
    static constexpr std::uint8_t super = 1U << 3U;
    static constexpr std::uint8_t all = shift | control | alt | super;

    std::uint8_t bits = 0;

    bool has(std::uint8_t modifier) const { return (bits & modifier) != 0; }
    bool empty() const { return bits == 0; }
    friend bool operator==(ModifierSet, ModifierSet) = default;
};

}  // namespace corvel
