// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/FixedVector.h"

namespace corvel {

// A key press with modifier keys held around it, in the program's number space (virtual key
// codes and event-flag bits, as settings files store them). The modifiers are event-flag
// values in the order their keys go down; an element that is not exactly one of Shift,
// Control, Option or Command presses no key but still joins the flags (the Fn flag does this).
struct KeyChord {
    std::uint16_t keyCode = 0;
    FixedVector<std::uint64_t, 4> modifiers;

    friend bool operator==(const KeyChord& a, const KeyChord& b) {
        if (a.keyCode != b.keyCode || a.modifiers.size() != b.modifiers.size()) return false;
        for (std::size_t i = 0; i < a.modifiers.size(); ++i) {
            if (a.modifiers[i] != b.modifiers[i]) return false;
        }
        return true;
    }
};

}  // namespace corvel
