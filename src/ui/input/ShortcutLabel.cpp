// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/ShortcutLabel.h"

#include <Qt>

#include "platform/Event.h"
#include "ui/input/QtKeyCodes.h"

namespace corvel {
namespace {

struct Modifier {
    std::uint64_t flag;
    const char* symbol;  // the interface's own
    const char* name;    // a Linux desktop's, a text to translate
};

// In the order both wordings write them: the symbols as recorded, and the names as Qt, and the
// desktops built on it, write them (Ctrl, Alt, Shift, then Super). Other bits of a stored
// value are not shown.
constexpr Modifier modifierNames[] = {{EventFlags::control, "⌃", "Ctrl"},
                                      {EventFlags::option, "⌥", "Alt"},
                                      {EventFlags::shift, "⇧", "Shift"},
                                      {EventFlags::command, "⌘", "Super"}};

// The keys the interface's own wording names by a symbol or a word instead of their character.
const char* symbolKeyName(std::uint16_t keyCode) {
    switch (keyCode) {
        case 36:
            return "↩";
        case 48:
            return "⇥";
        case 49:
            return "Space";
        case 51:
            return "⌫";
        case 123:
            return "←";
        case 124:
            return "→";
        case 125:
            return "↓";
        case 126:
            return "↑";
        default:
            return nullptr;
    }
}

// The keys a Linux desktop names by a word (a text to translate) or an arrow.
const char* desktopKeyName(std::uint16_t keyCode) {
    switch (keyCode) {
        case 0x24:
            return "Return";
        case 0x30:
            return "Tab";
        case 0x31:
            return "Space";
        case 0x33:
            return "Backspace";
        case 0x35:
            return "Esc";
        case 0x4C:
            return "Enter";
        case 0x48:
            return "Volume Up";
        case 0x49:
            return "Volume Down";
        case 0x4A:
            return "Mute";
        case 0x6E:
            return "Menu";
        case 0x72:
            return "Insert";
        case 0x73:
            return "Home";
        case 0x74:
            return "Page Up";
        case 0x75:
            return "Delete";
        case 0x77:
            return "End";
        case 0x79:
            return "Page Down";
        case 0x7B:
            return "←";
        case 0x7C:
            return "→";
        case 0x7D:
            return "↓";
        case 0x7E:
            return "↑";
        default:
            return nullptr;
    }
}

// "F1" to "F20" for a function key; empty for any other.
std::string functionKeyName(std::uint16_t keyCode) {
    for (const QtKeyCodes::Entry& entry : QtKeyCodes::table()) {
        if (entry.keyCode != keyCode || entry.keypad) continue;
        if (entry.qtKey >= Qt::Key_F1 && entry.qtKey <= Qt::Key_F35) {
            return "F" + std::to_string(entry.qtKey - Qt::Key_F1 + 1);
        }
        return {};
    }
    return {};
}

// The key's character in upper case, else "Key %d".
std::string characterName(std::uint16_t keyCode, const L10n& l10n) {
    const QString character = QtKeyCodes::character(keyCode);
    if (!character.isEmpty()) return character.toUpper().toStdString();
    return l10n.format("Key %d", {static_cast<int>(keyCode)});
}

}  // namespace

std::string ShortcutLabel::recorded(std::uint16_t keyCode, std::uint64_t modifiers,
                                    const L10n& l10n) {
    return l10n.wording() == Wording::standard ? symbols(keyCode, modifiers, l10n)
                                               : desktopWords(keyCode, modifiers, l10n);
}

std::string ShortcutLabel::shown(const MouseShortcut& shortcut, const L10n& l10n) {
    if (l10n.wording() == Wording::standard) return shortcut.label;
    return desktopWords(shortcut.keyCode, shortcut.modifiers, l10n);
}

std::string ShortcutLabel::symbols(std::uint16_t keyCode, std::uint64_t modifiers,
                                   const L10n& l10n) {
    std::string label;
    for (const Modifier& m : modifierNames) {
        if (modifiers & m.flag) label += m.symbol;
    }
    if (const char* name = symbolKeyName(keyCode)) return label + l10n.text(name);
    return label + characterName(keyCode, l10n);
}

std::string ShortcutLabel::desktopWords(std::uint16_t keyCode, std::uint64_t modifiers,
                                        const L10n& l10n) {
    std::string label;
    for (const Modifier& m : modifierNames) {
        if (modifiers & m.flag) label += l10n.text(m.name) + "+";
    }
    if (const char* name = desktopKeyName(keyCode)) return label + l10n.text(name);
    if (std::string function = functionKeyName(keyCode); !function.empty()) {
        return label + function;
    }
    return label + characterName(keyCode, l10n);
}

}  // namespace corvel
