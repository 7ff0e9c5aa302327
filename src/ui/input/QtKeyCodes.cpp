// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/QtKeyCodes.h"

#include <Qt>

#include "platform/Event.h"

namespace corvel {
namespace {

using Entry = QtKeyCodes::Entry;

constexpr Entry entries[] = {
    // Letters.
    {Qt::Key_A, false, 0x00, u'a'},
    {Qt::Key_S, false, 0x01, u's'},
    {Qt::Key_D, false, 0x02, u'd'},
    {Qt::Key_F, false, 0x03, u'f'},
    {Qt::Key_H, false, 0x04, u'h'},
    {Qt::Key_G, false, 0x05, u'g'},
    {Qt::Key_Z, false, 0x06, u'z'},
    {Qt::Key_X, false, 0x07, u'x'},
    {Qt::Key_C, false, 0x08, u'c'},
    {Qt::Key_V, false, 0x09, u'v'},
    {Qt::Key_B, false, 0x0B, u'b'},
    {Qt::Key_Q, false, 0x0C, u'q'},
    {Qt::Key_W, false, 0x0D, u'w'},
    {Qt::Key_E, false, 0x0E, u'e'},
    {Qt::Key_R, false, 0x0F, u'r'},
    {Qt::Key_Y, false, 0x10, u'y'},
    {Qt::Key_T, false, 0x11, u't'},
    {Qt::Key_O, false, 0x1F, u'o'},
    {Qt::Key_U, false, 0x20, u'u'},
    {Qt::Key_I, false, 0x22, u'i'},
    {Qt::Key_P, false, 0x23, u'p'},
    {Qt::Key_L, false, 0x25, u'l'},
    {Qt::Key_J, false, 0x26, u'j'},
    {Qt::Key_K, false, 0x28, u'k'},
    {Qt::Key_N, false, 0x2D, u'n'},
    {Qt::Key_M, false, 0x2E, u'm'},
    // The number row, plain and shifted.
    {Qt::Key_1, false, 0x12, u'1'},
    {Qt::Key_Exclam, false, 0x12, u'1'},
    {Qt::Key_2, false, 0x13, u'2'},
    {Qt::Key_At, false, 0x13, u'2'},
    {Qt::Key_3, false, 0x14, u'3'},
    {Qt::Key_NumberSign, false, 0x14, u'3'},
    {Qt::Key_4, false, 0x15, u'4'},
    {Qt::Key_Dollar, false, 0x15, u'4'},
    {Qt::Key_6, false, 0x16, u'6'},
    {Qt::Key_AsciiCircum, false, 0x16, u'6'},
    {Qt::Key_5, false, 0x17, u'5'},
    {Qt::Key_Percent, false, 0x17, u'5'},
    {Qt::Key_Equal, false, 0x18, u'='},
    {Qt::Key_Plus, false, 0x18, u'='},
    {Qt::Key_9, false, 0x19, u'9'},
    {Qt::Key_ParenLeft, false, 0x19, u'9'},
    {Qt::Key_7, false, 0x1A, u'7'},
    {Qt::Key_Ampersand, false, 0x1A, u'7'},
    {Qt::Key_Minus, false, 0x1B, u'-'},
    {Qt::Key_Underscore, false, 0x1B, u'-'},
    {Qt::Key_8, false, 0x1C, u'8'},
    {Qt::Key_Asterisk, false, 0x1C, u'8'},
    {Qt::Key_0, false, 0x1D, u'0'},
    {Qt::Key_ParenRight, false, 0x1D, u'0'},
    {Qt::Key_QuoteLeft, false, 0x32, u'`'},
    {Qt::Key_AsciiTilde, false, 0x32, u'`'},
    // Punctuation, plain and shifted.
    {Qt::Key_BracketRight, false, 0x1E, u']'},
    {Qt::Key_BraceRight, false, 0x1E, u']'},
    {Qt::Key_BracketLeft, false, 0x21, u'['},
    {Qt::Key_BraceLeft, false, 0x21, u'['},
    {Qt::Key_Apostrophe, false, 0x27, u'\''},
    {Qt::Key_QuoteDbl, false, 0x27, u'\''},
    {Qt::Key_Semicolon, false, 0x29, u';'},
    {Qt::Key_Colon, false, 0x29, u';'},
    {Qt::Key_Backslash, false, 0x2A, u'\\'},
    {Qt::Key_Bar, false, 0x2A, u'\\'},
    {Qt::Key_Comma, false, 0x2B, u','},
    {Qt::Key_Less, false, 0x2B, u','},
    {Qt::Key_Slash, false, 0x2C, u'/'},
    {Qt::Key_Question, false, 0x2C, u'/'},
    {Qt::Key_Period, false, 0x2F, u'.'},
    {Qt::Key_Greater, false, 0x2F, u'.'},
    // Editing and whitespace keys.
    {Qt::Key_Return, false, 0x24, 0},
    {Qt::Key_Tab, false, 0x30, 0},
    {Qt::Key_Backtab, false, 0x30, 0},  // Shift+Tab
    {Qt::Key_Space, false, 0x31, u' '},
    {Qt::Key_Backspace, false, 0x33, 0},
    {Qt::Key_Escape, false, 0x35, 0},
    {Qt::Key_Insert, false, 0x72, 0},  // where Help sits
    {Qt::Key_Delete, false, 0x75, 0},
    {Qt::Key_Home, false, 0x73, 0},
    {Qt::Key_End, false, 0x77, 0},
    {Qt::Key_PageUp, false, 0x74, 0},
    {Qt::Key_PageDown, false, 0x79, 0},
    {Qt::Key_Left, false, 0x7B, 0},
    {Qt::Key_Right, false, 0x7C, 0},
    {Qt::Key_Down, false, 0x7D, 0},
    {Qt::Key_Up, false, 0x7E, 0},
    // Modifier and lock keys.
    {Qt::Key_Meta, false, 0x37, 0},
    {Qt::Key_Super_L, false, 0x37, 0},
    {Qt::Key_Super_R, false, 0x36, 0},
    {Qt::Key_Shift, false, 0x38, 0},
    {Qt::Key_CapsLock, false, 0x39, 0},
    {Qt::Key_Alt, false, 0x3A, 0},
    {Qt::Key_Control, false, 0x3B, 0},
    {Qt::Key_NumLock, false, 0x47, 0},  // where Clear sits
    {Qt::Key_Menu, false, 0x6E, 0},
    // Function keys; Print Screen, Scroll Lock and Pause sit where F13, F14 and F15 do.
    {Qt::Key_F1, false, 0x7A, 0},
    {Qt::Key_F2, false, 0x78, 0},
    {Qt::Key_F3, false, 0x63, 0},
    {Qt::Key_F4, false, 0x76, 0},
    {Qt::Key_F5, false, 0x60, 0},
    {Qt::Key_F6, false, 0x61, 0},
    {Qt::Key_F7, false, 0x62, 0},
    {Qt::Key_F8, false, 0x64, 0},
    {Qt::Key_F9, false, 0x65, 0},
    {Qt::Key_F10, false, 0x6D, 0},
    {Qt::Key_F11, false, 0x67, 0},
    {Qt::Key_F12, false, 0x6F, 0},
    {Qt::Key_F13, false, 0x69, 0},
    {Qt::Key_Print, false, 0x69, 0},
    {Qt::Key_F14, false, 0x6B, 0},
    {Qt::Key_ScrollLock, false, 0x6B, 0},
    {Qt::Key_F15, false, 0x71, 0},
    {Qt::Key_Pause, false, 0x71, 0},
    {Qt::Key_F16, false, 0x6A, 0},
    {Qt::Key_F17, false, 0x40, 0},
    {Qt::Key_F18, false, 0x4F, 0},
    {Qt::Key_F19, false, 0x50, 0},
    {Qt::Key_F20, false, 0x5A, 0},
    // Media keys.
    {Qt::Key_VolumeUp, false, 0x48, 0},
    {Qt::Key_VolumeDown, false, 0x49, 0},
    {Qt::Key_VolumeMute, false, 0x4A, 0},
    // The keypad with Num Lock on...
    {Qt::Key_0, true, 0x52, u'0'},
    {Qt::Key_1, true, 0x53, u'1'},
    {Qt::Key_2, true, 0x54, u'2'},
    {Qt::Key_3, true, 0x55, u'3'},
    {Qt::Key_4, true, 0x56, u'4'},
    {Qt::Key_5, true, 0x57, u'5'},
    {Qt::Key_6, true, 0x58, u'6'},
    {Qt::Key_7, true, 0x59, u'7'},
    {Qt::Key_8, true, 0x5B, u'8'},
    {Qt::Key_9, true, 0x5C, u'9'},
    {Qt::Key_Period, true, 0x41, u'.'},
    {Qt::Key_Comma, true, 0x41, u'.'},
    {Qt::Key_Asterisk, true, 0x43, u'*'},
    {Qt::Key_Plus, true, 0x45, u'+'},
    {Qt::Key_Slash, true, 0x4B, u'/'},
    {Qt::Key_Minus, true, 0x4E, u'-'},
    {Qt::Key_Equal, true, 0x51, u'='},
    {Qt::Key_Enter, true, 0x4C, 0},
    {Qt::Key_Enter, false, 0x4C, 0},
    // ...and with it off, where its keys report their navigation meanings.
    {Qt::Key_Insert, true, 0x52, u'0'},
    {Qt::Key_End, true, 0x53, u'1'},
    {Qt::Key_Down, true, 0x54, u'2'},
    {Qt::Key_PageDown, true, 0x55, u'3'},
    {Qt::Key_Left, true, 0x56, u'4'},
    {Qt::Key_Clear, true, 0x57, u'5'},
    {Qt::Key_Right, true, 0x58, u'6'},
    {Qt::Key_Home, true, 0x59, u'7'},
    {Qt::Key_Up, true, 0x5B, u'8'},
    {Qt::Key_PageUp, true, 0x5C, u'9'},
    {Qt::Key_Delete, true, 0x41, u'.'},
};

}  // namespace

std::span<const Entry> QtKeyCodes::table() {
    return entries;
}

std::optional<std::uint16_t> QtKeyCodes::keyCode(int qtKey, bool keypad) {
    for (const Entry& entry : entries) {
        if (entry.qtKey == qtKey && entry.keypad == keypad) return entry.keyCode;
    }
    // Keys a keypad does not have report as the main keyboard's.
    if (keypad) return keyCode(qtKey, false);
    return std::nullopt;
}

QString QtKeyCodes::character(std::uint16_t keyCode) {
    for (const Entry& entry : entries) {
        if (entry.keyCode == keyCode && entry.character != 0)
            return QString(QChar(entry.character));
    }
    return {};
}

bool QtKeyCodes::isModifierKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

std::uint64_t QtKeyCodes::modifierFlags(int qtModifiers) {
    const Qt::KeyboardModifiers held =
        Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(qtModifiers));
    std::uint64_t flags = 0;
    if (held & Qt::ShiftModifier) flags |= EventFlags::shift;
    if (held & Qt::ControlModifier) flags |= EventFlags::control;
    if (held & Qt::AltModifier) flags |= EventFlags::option;
    if (held & Qt::MetaModifier) flags |= EventFlags::command;
    return flags;
}

}  // namespace corvel
