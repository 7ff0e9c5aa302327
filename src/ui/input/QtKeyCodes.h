// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QString>

namespace corvel {

// Translates Qt's keys (as a US keyboard layout reports them) into the program's virtual key
// codes, the number space recorded shortcuts are stored and pressed in. A code names a key on
// the keyboard, so a shifted symbol ("!") maps to the key that types it ("1"), and a keypad key
// maps to the keypad's own code whether Num Lock is on or not.
class QtKeyCodes {
  public:
    struct Entry {
        int qtKey;              // Qt::Key
        bool keypad;            // reported with Qt::KeypadModifier
        std::uint16_t keyCode;  // the program's virtual key code
        char16_t character;     // what the key types without modifiers; 0 for none
    };

    // Every key of a US keyboard, shifted meanings and keypad keys included.
    static std::span<const Entry> table();

    static std::optional<std::uint16_t> keyCode(int qtKey, bool keypad);
    // The unmodified character of a virtual key code; empty for keys that type none.
    static QString character(std::uint16_t keyCode);
    // Shift, Control, Alt (Option), Super/Meta (Command), Caps Lock and the like.
    static bool isModifierKey(int qtKey);
    // Qt's keyboard modifiers as the program's event-flag bits: Shift 0x20000, Control 0x40000,
    // Alt as Option 0x80000, Meta (the Super key) as Command 0x100000.
    static std::uint64_t modifierFlags(int qtModifiers);
};

}  // namespace corvel
