// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "backends/linux/LinuxKeyCodes.h"
#include "ui/input/QtKeyCodes.h"

namespace corvel {
namespace {

// The X keysym a key of a US keyboard carries unshifted, from what Qt reports for it: the two
// tables must name the same key for every code, or a recorded shortcut would press another key.
std::string expectedKeysym(const QtKeyCodes::Entry& entry) {
    static const std::map<char16_t, std::string> punctuation{
        {u'-', "minus"},     {u'=', "equal"},       {u'[', "bracketleft"}, {u']', "bracketright"},
        {u';', "semicolon"}, {u'\'', "apostrophe"}, {u'\\', "backslash"},  {u',', "comma"},
        {u'.', "period"},    {u'/', "slash"},       {u'`', "grave"},       {u' ', "space"}};
    static const std::map<char16_t, std::string> keypad{
        {u'.', "KP_Decimal"}, {u'*', "KP_Multiply"}, {u'+', "KP_Add"},
        {u'/', "KP_Divide"},  {u'-', "KP_Subtract"}, {u'=', "KP_Equal"}};
    static const std::map<int, std::string> named{{Qt::Key_Return, "Return"},
                                                  {Qt::Key_Tab, "Tab"},
                                                  {Qt::Key_Backtab, "Tab"},
                                                  {Qt::Key_Backspace, "BackSpace"},
                                                  {Qt::Key_Escape, "Escape"},
                                                  {Qt::Key_Insert, "Insert"},
                                                  {Qt::Key_Delete, "Delete"},
                                                  {Qt::Key_Home, "Home"},
                                                  {Qt::Key_End, "End"},
                                                  {Qt::Key_PageUp, "Page_Up"},
                                                  {Qt::Key_PageDown, "Page_Down"},
                                                  {Qt::Key_Left, "Left"},
                                                  {Qt::Key_Right, "Right"},
                                                  {Qt::Key_Down, "Down"},
                                                  {Qt::Key_Up, "Up"},
                                                  {Qt::Key_Meta, "Super_L"},
                                                  {Qt::Key_Super_L, "Super_L"},
                                                  {Qt::Key_Super_R, "Super_R"},
                                                  {Qt::Key_Shift, "Shift_L"},
                                                  {Qt::Key_CapsLock, "Caps_Lock"},
                                                  {Qt::Key_Alt, "Alt_L"},
                                                  {Qt::Key_Control, "Control_L"},
                                                  {Qt::Key_NumLock, "Num_Lock"},
                                                  {Qt::Key_Menu, "Menu"},
                                                  {Qt::Key_Print, "Print"},
                                                  {Qt::Key_ScrollLock, "Scroll_Lock"},
                                                  {Qt::Key_Pause, "Pause"},
                                                  {Qt::Key_Enter, "KP_Enter"},
                                                  {Qt::Key_VolumeUp, "XF86AudioRaiseVolume"},
                                                  {Qt::Key_VolumeDown, "XF86AudioLowerVolume"},
                                                  {Qt::Key_VolumeMute, "XF86AudioMute"}};
    if (entry.keypad && entry.character != 0) {
        if (entry.character >= u'0' && entry.character <= u'9') {
            return "KP_" + std::string(1, static_cast<char>(entry.character));
        }
        return keypad.at(entry.character);
    }
    if (entry.qtKey >= Qt::Key_F1 && entry.qtKey <= Qt::Key_F35) {
        return "F" + std::to_string(entry.qtKey - Qt::Key_F1 + 1);
    }
    if (const auto found = named.find(entry.qtKey); found != named.end()) return found->second;
    if (const auto found = punctuation.find(entry.character); found != punctuation.end()) {
        return found->second;
    }
    return std::string(1, static_cast<char>(entry.character));
}

TEST(QtKeyCodesTest, EveryKeyMeansTheSameKeyToTheLinuxBackEnd) {
    // Keys of a PC keyboard the program's codes give to another key: Print Screen, Scroll Lock
    // and Pause share their codes with F13, F14 and F15, which the Linux back end presses; the
    // Menu key has a code the Linux back end does not know.
    const std::set<int> pcOnly{Qt::Key_Print, Qt::Key_ScrollLock, Qt::Key_Pause, Qt::Key_Menu};
    for (const QtKeyCodes::Entry& entry : QtKeyCodes::table()) {
        if (pcOnly.count(entry.qtKey) != 0) continue;
        const auto linux = LinuxKeyCodes::toLinux(entry.keyCode);
        ASSERT_TRUE(linux.has_value()) << "Qt key 0x" << std::hex << entry.qtKey;
        const auto back = LinuxKeyCodes::fromKeysym(expectedKeysym(entry));
        EXPECT_EQ(back, entry.keyCode)
            << "Qt key 0x" << std::hex << entry.qtKey << " keysym " << expectedKeysym(entry);
    }
    EXPECT_EQ(LinuxKeyCodes::toLinux(*QtKeyCodes::keyCode(Qt::Key_Print, false)),
              LinuxKeyCodes::toLinux(*QtKeyCodes::keyCode(Qt::Key_F13, false)));
    EXPECT_FALSE(LinuxKeyCodes::toLinux(*QtKeyCodes::keyCode(Qt::Key_Menu, false)).has_value());
}

TEST(QtKeyCodesTest, EveryLetterDigitAndSymbolOfAUsKeyboardIsKnown) {
    // The characters a US keyboard types, unshifted and shifted.
    const QString typed =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-=[];'\\,./`!@#$%^&*()_+{}:\"|<>?~ ");
    for (QChar c : typed) {
        EXPECT_TRUE(QtKeyCodes::keyCode(c.unicode(), false).has_value()) << c.toLatin1();
    }
    // Keys a keypad lacks read as the main keyboard's.
    EXPECT_EQ(QtKeyCodes::keyCode(Qt::Key_Tab, true), QtKeyCodes::keyCode(Qt::Key_Tab, false));
    EXPECT_EQ(QtKeyCodes::modifierFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                        Qt::MetaModifier | Qt::KeypadModifier),
              0x1E0000u);
}

}  // namespace
}  // namespace corvel
