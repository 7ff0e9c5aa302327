// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace corvel {

// A recorded keyboard shortcut: key code and modifier mask in the event-flag bits
// (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000).
struct MouseShortcut {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
    std::string label;

    bool operator==(const MouseShortcut&) const = default;
};

}  // namespace corvel
