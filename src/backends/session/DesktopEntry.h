// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

// What an installed application's desktop entry says of it, as far as telling its windows
// apart needs: the [Desktop Entry] group of an entry of type Application.
struct DesktopEntry {
    // The entry's id without ".desktop": its path below "applications/" with "/" turned into
    // "-" ("kde4/kate.desktop" is "kde4-kate").
    std::string id;
    // Name in the first of the languages that has one, else the untranslated Name.
    std::string name;
    std::string untranslatedName;
    std::string icon;
    std::string startupWmClass;
    // The program Exec starts, without its folder ("xterm" for "Exec=/usr/bin/xterm -ls").
    std::string program;
    // X-Flatpak: the Flatpak application the entry belongs to.
    std::string flatpakId;
    // Hidden=true: the entry is deleted, and hides entries of the same id further down the
    // search path.
    bool hidden = false;
    // NoDisplay=true: an application, but not one to show in menus (a helper, a handler).
    bool noDisplay = false;

    // Reads the text of an entry; none when it is no application's entry or has no name.
    // `languages` in order of preference, in the entries' form ("es_ES", "es").
    static std::optional<DesktopEntry> parse(std::string id, std::string_view text,
                                             const std::vector<std::string>& languages);
};

}  // namespace corvel
