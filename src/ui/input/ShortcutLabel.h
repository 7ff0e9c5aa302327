// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/localization/L10n.h"
#include "models/MouseShortcut.h"

namespace corvel {

// How a recorded shortcut reads. In the interface's own wording it is the modifier symbols and
// the key name composed when it was recorded ("⌃⇧K"), stored and shown as it is. A Linux
// desktop writes its shortcuts as names joined by "+" ("Ctrl+Shift+K", "Alt+Space",
// "Super+Return") in its language; there a shortcut is always shown from its key code and
// modifiers in the current language, so one stored by another platform, or in the other
// language, reads the same way. The stored label itself never changes.
class ShortcutLabel {
  public:
    // The label stored with a shortcut recorded now.
    static std::string recorded(std::uint16_t keyCode, std::uint64_t modifiers, const L10n& l10n);
    // What the interface shows for a stored shortcut.
    static std::string shown(const MouseShortcut& shortcut, const L10n& l10n);

  private:
    static std::string symbols(std::uint16_t keyCode, std::uint64_t modifiers, const L10n& l10n);
    static std::string desktopWords(std::uint16_t keyCode, std::uint64_t modifiers,
                                    const L10n& l10n);
};

}  // namespace corvel
