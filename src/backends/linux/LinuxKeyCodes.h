// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace corvel {

// Translates the program's virtual key codes (the number space settings files store) into the
// Linux input key codes a virtual keyboard sends, and X keysym names (as desktop key bindings
// spell them) into the program's key codes. Built from the published tables of both systems,
// by key position: a code names a key on the keyboard, not the character it types.
class LinuxKeyCodes {
  public:
    struct Entry {
        std::uint16_t keyCode;    // the program's virtual key code
        std::uint16_t linuxCode;  // KEY_* of linux/input-event-codes.h
        std::string_view keysym;  // the X keysym name of the key's unshifted meaning
    };

    static std::span<const Entry> table();
    static std::optional<std::uint16_t> toLinux(std::uint16_t keyCode);
    // Letters match in either case; a few common aliases ("Prior", "Next", "Super") are known.
    static std::optional<std::uint16_t> fromKeysym(std::string_view keysym);
};

}  // namespace corvel
