// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxKeyCodes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace corvel {

namespace {

// Translates key codes by scanning one constant table whose rows tie a program key code to a Linux
// code and a keysym. toLinux() searches by the first column, while fromKeysym() first replaces an
// alias by its table spelling and then searches by the last. Both return the first matching row,
// so a duplicate added further down would never be found. The array size has to equal the number
// of rows: too small does not compile, and too large leaves zeroed rows at the end whose empty
// keysym would match an empty name.
constexpr std::array<LinuxKeyCodes::Entry, 114> entries{{
    {0x00, KEY_A, "a"},
    {0x01, KEY_S, "s"},
    {0x02, KEY_D, "d"},
    {0x03, KEY_F, "f"},
    {0x04, KEY_H, "h"},
    {0x05, KEY_G, "g"},
    {0x06, KEY_Z, "z"},
    {0x07, KEY_X, "x"},
    {0x08, KEY_C, "c"},
    {0x09, KEY_V, "v"},
    {0x0A, KEY_102ND, "less"},  // the extra key beside left Shift on ISO keyboards
    {0x0B, KEY_B, "b"},
    {0x0C, KEY_Q, "q"},
    {0x0D, KEY_W, "w"},
    {0x0E, KEY_E, "e"},
    {0x0F, KEY_R, "r"},
    {0x10, KEY_Y, "y"},
    {0x11, KEY_T, "t"},
    {0x12, KEY_1, "1"},
    {0x13, KEY_2, "2"},
    {0x14, KEY_3, "3"},
    {0x15, KEY_4, "4"},
    {0x16, KEY_6, "6"},
    {0x17, KEY_5, "5"},
    {0x18, KEY_EQUAL, "equal"},
    {0x19, KEY_9, "9"},
    {0x1A, KEY_7, "7"},
    {0x1B, KEY_MINUS, "minus"},
    {0x1C, KEY_8, "8"},
    {0x1D, KEY_0, "0"},
    {0x1E, KEY_RIGHTBRACE, "bracketright"},
    {0x1F, KEY_O, "o"},
    {0x20, KEY_U, "u"},
    {0x21, KEY_LEFTBRACE, "bracketleft"},
    {0x22, KEY_I, "i"},
    {0x23, KEY_P, "p"},
    {0x24, KEY_ENTER, "Return"},
    {0x25, KEY_L, "l"},
    {0x26, KEY_J, "j"},
    {0x27, KEY_APOSTROPHE, "apostrophe"},
    {0x28, KEY_K, "k"},
    {0x29, KEY_SEMICOLON, "semicolon"},
    {0x2A, KEY_BACKSLASH, "backslash"},
    {0x2B, KEY_COMMA, "comma"},
    {0x2C, KEY_SLASH, "slash"},
    {0x2D, KEY_N, "n"},
    {0x2E, KEY_M, "m"},
    {0x2F, KEY_DOT, "period"},
    {0x30, KEY_TAB, "Tab"},
    {0x31, KEY_SPACE, "space"},
    {0x32, KEY_GRAVE, "grave"},
    {0x33, KEY_BACKSPACE, "BackSpace"},
    {0x35, KEY_ESC, "Escape"},
    {0x36, KEY_RIGHTMETA, "Super_R"},
    {0x37, KEY_LEFTMETA, "Super_L"},
    {0x38, KEY_LEFTSHIFT, "Shift_L"},
    {0x39, KEY_CAPSLOCK, "Caps_Lock"},
    {0x3A, KEY_LEFTALT, "Alt_L"},
    {0x3B, KEY_LEFTCTRL, "Control_L"},
    {0x3C, KEY_RIGHTSHIFT, "Shift_R"},
    {0x3D, KEY_RIGHTALT, "Alt_R"},
    {0x3E, KEY_RIGHTCTRL, "Control_R"},
    {0x3F, KEY_FN, "Fn"},
    {0x40, KEY_F17, "F17"},
    {0x41, KEY_KPDOT, "KP_Decimal"},
    {0x43, KEY_KPASTERISK, "KP_Multiply"},
    {0x45, KEY_KPPLUS, "KP_Add"},
    {0x47, KEY_NUMLOCK, "Num_Lock"},  // Clear sits where Num Lock does
    {0x48, KEY_VOLUMEUP, "XF86AudioRaiseVolume"},
    {0x49, KEY_VOLUMEDOWN, "XF86AudioLowerVolume"},
    {0x4A, KEY_MUTE, "XF86AudioMute"},
    {0x4B, KEY_KPSLASH, "KP_Divide"},
    {0x4C, KEY_KPENTER, "KP_Enter"},
    {0x4E, KEY_KPMINUS, "KP_Subtract"},
    {0x4F, KEY_F18, "F18"},
    {0x50, KEY_F19, "F19"},
    {0x51, KEY_KPEQUAL, "KP_Equal"},
    {0x52, KEY_KP0, "KP_0"},
    {0x53, KEY_KP1, "KP_1"},
    {0x54, KEY_KP2, "KP_2"},
    {0x55, KEY_KP3, "KP_3"},
    {0x56, KEY_KP4, "KP_4"},
    {0x57, KEY_KP5, "KP_5"},
    {0x58, KEY_KP6, "KP_6"},
    {0x59, KEY_KP7, "KP_7"},
    {0x5A, KEY_F20, "F20"},
    {0x5B, KEY_KP8, "KP_8"},
    {0x5C, KEY_KP9, "KP_9"},
    {0x60, KEY_F5, "F5"},
    {0x61, KEY_F6, "F6"},
    {0x62, KEY_F7, "F7"},
    {0x63, KEY_F3, "F3"},
    {0x64, KEY_F8, "F8"},
    {0x65, KEY_F9, "F9"},
    {0x67, KEY_F11, "F11"},
    {0x69, KEY_F13, "F13"},
    {0x6A, KEY_F16, "F16"},
    {0x6B, KEY_F14, "F14"},
    {0x6D, KEY_F10, "F10"},
    {0x6F, KEY_F12, "F12"},
    {0x71, KEY_F15, "F15"},
    {0x72, KEY_INSERT, "Insert"},  // Help sits where Insert does
    {0x73, KEY_HOME, "Home"},
    {0x74, KEY_PAGEUP, "Page_Up"},
    {0x75, KEY_DELETE, "Delete"},
    {0x76, KEY_F4, "F4"},
    {0x77, KEY_END, "End"},
    {0x78, KEY_F2, "F2"},
    {0x79, KEY_PAGEDOWN, "Page_Down"},
    {0x7A, KEY_F1, "F1"},
    {0x7B, KEY_LEFT, "Left"},
    {0x7C, KEY_RIGHT, "Right"},
    {0x7D, KEY_DOWN, "Down"},
    {0x7E, KEY_UP, "Up"},
}};

// Another spelling of a keysym and the table spelling that replaces it.
struct Alias {
    std::string_view name;
    std::string_view canonical;
};

// The right-hand names must be spelled exactly as in the table, since the lookup goes on with
// them. "Prior" becomes "Page_Up" and so gives 0x74; "Super" becomes "Super_L" and gives 0x37.
// Alias names themselves are matched with their case.
constexpr std::array<Alias, 9> aliases{{
    {"Prior", "Page_Up"},
    {"Next", "Page_Down"},
    {"Super", "Super_L"},
    {"Meta_L", "Super_L"},
    {"Escape", "Escape"},
    {"Enter", "Return"},
    {"KP_Delete", "KP_Decimal"},
    {"BackSpace", "BackSpace"},
    {"Menu", "Super_R"},
}};

// Passing both end iterators makes strings of different length unequal instead of reading past the
// shorter one. The casts matter because std::tolower is undefined for negative char values.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// The span views constant data with static lifetime, so it stays valid for as long as the program
// runs.
std::span<const LinuxKeyCodes::Entry> LinuxKeyCodes::table() {
    return entries;
}

// Codes in the table's gaps, such as 0x34, give no value. Test the optional and not the number on
// the way in: key code 0 is a real key, "a".
std::optional<std::uint16_t> LinuxKeyCodes::toLinux(std::uint16_t keyCode) {
    for (const Entry& entry : entries) {
        if (entry.keyCode == keyCode) return entry.linuxCode;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> LinuxKeyCodes::fromKeysym(std::string_view keysym) {
    for (const Alias& alias : aliases) {
        if (alias.name == keysym) {
            // Points the local view at a string literal, so nothing is copied and nothing can
            // dangle.
            keysym = alias.canonical;
            // One replacement at most: an alias that led to another alias would not be followed.
            break;
        }
    }
    for (const Entry& entry : entries) {
        // Only single letters are case-blind: "F1" is not "f1".
        const bool letter = entry.keysym.size() == 1;
        // "A" and "a" both find 0x00, while "f1" finds nothing because "F1" is compared exactly.
        // Digits and other one-character names take the case-blind branch too, where it makes no
        // difference.
        if (letter ? equalIgnoringCase(entry.keysym, keysym) : entry.keysym == keysym) {
            return entry.keyCode;
        }
    }
    // Reached for unknown names and for the empty string, which equals no row.
    return std::nullopt;
}

}  // namespace corvel
