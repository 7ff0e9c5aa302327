// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopAction.h"
#include "platform/KeyChord.h"

namespace corvel {

// The key bindings of Linux desktops in the program's terms: accelerators as desktops spell
// them ("<Control><Alt>Right", "<Super>Page_Down", "Super_L") become key chords, and the
// small configuration file that overrides them is read here.
class DesktopBindings {
  public:
    enum class Desktop : std::uint8_t { gnome, kde, other };

    // Per action: nothing means "unavailable here"; an absent entry means "not overridden".
    using Overrides = std::array<std::optional<std::optional<KeyChord>>, allDesktopActions.size()>;

    // From XDG_CURRENT_DESKTOP, a colon-separated list ("ubuntu:GNOME", "KDE").
    static Desktop detect(std::string_view currentDesktop);

    // Modifiers go down in the order written; a lone modifier key ("Super_L") is a chord of
    // that key alone. None for anything that is not one key with modifiers.
    static std::optional<KeyChord> parseAccelerator(std::string_view accelerator);

    // The chords used on a desktop without known bindings.
    static std::optional<KeyChord> defaultChord(DesktopAction action);

    // Lines "action = accelerator" (action named as the desktop calls it, "next-workspace",
    // "overview", ..., or as desktopActionName spells it), '#' comments and
    // blank lines. An empty accelerator makes the action unavailable. Each bad line adds a
    // message naming its number to `problems` and is skipped.
    static Overrides parseOverrides(std::string_view text, std::vector<std::string>& problems);

    // Where a GNOME desktop keeps an action's bindings: a GSettings schema and key.
    struct GSettingsKey {
        std::string_view schema;
        std::string_view key;
    };
    static std::optional<GSettingsKey> gnomeBinding(DesktopAction action);

    // A Plasma global shortcut: the component that owns it and its name.
    struct GlobalShortcut {
        std::string_view component;
        std::string_view name;
    };
    static std::optional<GlobalShortcut> kdeShortcut(DesktopAction action);
};

}  // namespace corvel
