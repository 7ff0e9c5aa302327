// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxKeyCodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

namespace corvel {
namespace {

// Checks the translation between the program's key codes, Linux key codes and keysym names. The
// pairs are written out by hand, so the first test compares toLinux() with values that do not come
// from the table it reads. The second test walks that table, requiring each code to be unique and
// each keysym to lead back to its own entry. The last one pins the lookups that must give nothing,
// and two names that must resolve.
struct KeyCase {
    std::uint16_t keyCode;
    std::uint16_t linuxCode;
};

// Every key the program presses itself (modifier keys, the desktop chords, Play/Pause's F8),
// and a few a recorded shortcut may hold.
constexpr KeyCase programKeys[] = {
    {55, KEY_LEFTMETA}, {56, KEY_LEFTSHIFT},  {58, KEY_LEFTALT},  {59, KEY_LEFTCTRL},
    {100, KEY_F8},      {103, KEY_F11},       {123, KEY_LEFT},    {124, KEY_RIGHT},
    {125, KEY_DOWN},    {126, KEY_UP},        {0, KEY_A},         {40, KEY_K},
    {0x31, KEY_SPACE},  {0x24, KEY_ENTER},    {0x35, KEY_ESC},    {0x33, KEY_BACKSPACE},
    {0x75, KEY_DELETE}, {0x79, KEY_PAGEDOWN}, {0x74, KEY_PAGEUP}, {0x7A, KEY_F1},
    {0x6F, KEY_F12},    {0x1D, KEY_0},        {0x12, KEY_1},      {0x2C, KEY_SLASH},
};

TEST(LinuxKeyCodes, TranslatesEveryKeyTheProgramPresses) {
    for (const KeyCase& c : programKeys) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(LinuxKeyCodes::toLinux(c.keyCode), c.linuxCode);
    }
}

TEST(LinuxKeyCodes, TableIsOneToOneAndKeysymsComeBack) {
    std::set<std::uint16_t> codes;
    std::set<std::uint16_t> linuxCodes;
    for (const auto& entry : LinuxKeyCodes::table()) {
        SCOPED_TRACE(entry.keysym);
        // insert() gives second as false when the value is already in the set, so a repeated code
        // fails at its second entry.
        EXPECT_TRUE(codes.insert(entry.keyCode).second) << "program code listed twice";
        EXPECT_TRUE(linuxCodes.insert(entry.linuxCode).second) << "Linux code listed twice";
        EXPECT_EQ(LinuxKeyCodes::fromKeysym(entry.keysym), entry.keyCode);
    }
}

TEST(LinuxKeyCodes, UnknownCodesAndNamesHaveNoTranslation) {
    EXPECT_EQ(LinuxKeyCodes::toLinux(0x42), std::nullopt);  // no key has this code
    EXPECT_EQ(LinuxKeyCodes::toLinux(0xFFFF), std::nullopt);
    EXPECT_EQ(LinuxKeyCodes::fromKeysym("NoSuchKey"), std::nullopt);
    EXPECT_EQ(LinuxKeyCodes::fromKeysym("f1"), std::nullopt);  // names other than letters are exact
    EXPECT_EQ(LinuxKeyCodes::fromKeysym("D"), 0x02);
    // Next is the X keysym name for Page Down, and 0x79 is the code paired with KEY_PAGEDOWN
    // above.
    EXPECT_EQ(LinuxKeyCodes::fromKeysym("Next"), 0x79);
}

}  // namespace
}  // namespace corvel
