// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/DesktopBindings.h"

#include <algorithm>
#include <cctype>

#include "backends/linux/LinuxKeyCodes.h"
#include "platform/Event.h"

namespace corvel {

namespace {

// Translates between the program's desktop actions and the way Linux desktops name and bind them.
// User text goes through parseOverrides, which splits it into lines, finds the action with
// actionNamed and hands the value to parseAccelerator; defaultChord feeds its own literals through
// the same parser, so both accept one syntax. The GNOME and KDE lookups are plain switches that
// return names and read no settings themselves. Nothing here keeps state between calls.
struct ModifierName {
    std::string_view name;
    std::uint64_t flag;
};

// Names are stored in lowercase because the parser lowercases what it read before comparing.
// Several names share a flag, so "<Ctrl>" and "<Primary>" mean the same modifier.
constexpr std::array<ModifierName, 10> modifierNames{{
    {"control", EventFlags::control},
    {"ctrl", EventFlags::control},
    {"ctl", EventFlags::control},
    {"primary", EventFlags::control},
    {"shift", EventFlags::shift},
    {"alt", EventFlags::option},
    {"mod1", EventFlags::option},
    {"super", EventFlags::command},
    {"mod4", EventFlags::command},
    {"meta", EventFlags::command},
}};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result. A
// carriage return counts as space, so lines ending in CR LF parse like others.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The names a Linux user writes, after what the desktop calls each action (in the order of
// DesktopAction); the program's own names are read too.
constexpr std::array<std::string_view, 7> linuxActionNames{
    "next-workspace", "previous-workspace",   "overview",  "application-windows",
    "show-desktop",   "application-launcher", "play-pause"};

// Matches exactly, including case. The enum value indexes linuxActionNames, so reordering
// DesktopAction without that table would silently give actions each other's names.
std::optional<DesktopAction> actionNamed(std::string_view name) {
    for (const DesktopAction action : allDesktopActions) {
        if (desktopActionName(action) == name ||
            linuxActionNames[static_cast<std::size_t>(action)] == name)
            return action;
    }
    return std::nullopt;
}

}  // namespace

// The first recognised entry wins. "ubuntu:GNOME" is read as "ubuntu", which matches nothing, then
// as "gnome".
DesktopBindings::Desktop DesktopBindings::detect(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string name = lowercase(currentDesktop.substr(0, colon));
        if (name == "gnome") return Desktop::gnome;
        if (name == "kde") return Desktop::kde;
        // Without a colon this was the last entry; going on would add 1 to npos, wrap to 0 and
        // loop forever on the same text.
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return Desktop::other;
}

// Peels "<...>" groups off the front and takes the rest as the key: "<Control><Alt>Right" yields
// control, then option, then looks up "Right".
std::optional<KeyChord> DesktopBindings::parseAccelerator(std::string_view accelerator) {
    accelerator = trim(accelerator);
    KeyChord chord;
    while (!accelerator.empty() && accelerator.front() == '<') {
        const auto close = accelerator.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        // The front is '<', so close is at least 1 and the length cannot wrap. "<>" gives an empty
        // name, which the table rejects.
        const std::string name = lowercase(accelerator.substr(1, close - 1));
        const auto modifier = std::find_if(modifierNames.begin(), modifierNames.end(),
                                           [&](const ModifierName& m) { return m.name == name; });
        if (modifier == modifierNames.end()) return std::nullopt;
        // Compares flags, not spellings, so "<Ctrl><Control>x" holds control once.
        const bool repeated = std::find(chord.modifiers.begin(), chord.modifiers.end(),
                                        modifier->flag) != chord.modifiers.end();
        if (!repeated) {
            // The list has a fixed capacity, so a chord with too many distinct modifiers is
            // refused as a whole, not cut short.
            if (chord.modifiers.size() == chord.modifiers.capacity()) return std::nullopt;
            chord.modifiers.push_back(modifier->flag);
        }
        accelerator.remove_prefix(close + 1);
    }
    // The key keeps the case it was written in, unlike the modifier names.
    const auto key = LinuxKeyCodes::fromKeysym(accelerator);
    if (!key) return std::nullopt;
    chord.keyCode = *key;
    return chord;
}

std::optional<KeyChord> DesktopBindings::defaultChord(DesktopAction action) {
    switch (action) {
        case DesktopAction::nextSpace:
            return parseAccelerator("<Control><Alt>Right");
        case DesktopAction::previousSpace:
            return parseAccelerator("<Control><Alt>Left");
        case DesktopAction::missionControl:
            return parseAccelerator("Super_L");
        case DesktopAction::appExpose:
            return parseAccelerator("<Super>w");
        case DesktopAction::showDesktop:
            return parseAccelerator("<Super>d");
        case DesktopAction::launchpad:
            return parseAccelerator("<Super>a");
        case DesktopAction::playPause:
            return std::nullopt;  // the media key, which has no code in the program's space
    }
    return std::nullopt;
}

// A later line for the same action replaces an earlier one, while a bad line leaves the earlier
// result standing.
DesktopBindings::Overrides DesktopBindings::parseOverrides(std::string_view text,
                                                           std::vector<std::string>& problems) {
    Overrides overrides;
    std::size_t number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so messages give the line's
        // position in the whole text.
        ++number;
        // '#' starts a comment only at the front of a line; after a value it is part of the
        // accelerator.
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string_view::npos) {
            problems.push_back(where + "expected \"action = accelerator\"");
            continue;
        }
        const std::string_view name = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        const auto action = actionNamed(name);
        if (!action) {
            problems.push_back(where + "unknown action \"" + std::string(name) + "\"");
            continue;
        }
        if (value.empty()) {
            // Sets the outer optional and leaves the inner one empty, which reads as
            // "unavailable". Assigning std::nullopt would clear the outer one and mean "not
            // overridden".
            overrides[static_cast<std::size_t>(*action)] = std::optional<KeyChord>{};
            continue;
        }
        const auto chord = parseAccelerator(value);
        if (!chord) {
            problems.push_back(where + "cannot read the accelerator \"" + std::string(value) +
                               "\"");
            continue;
        }
        overrides[static_cast<std::size_t>(*action)] = std::optional<KeyChord>{*chord};
    }
    return overrides;
}

// Two actions share the overview key, so a caller cannot map a key back to a single action. The
// views point at string literals and stay valid for the whole run.
std::optional<DesktopBindings::GSettingsKey> DesktopBindings::gnomeBinding(DesktopAction action) {
    constexpr std::string_view wm = "org.gnome.desktop.wm.keybindings";
    constexpr std::string_view shell = "org.gnome.shell.keybindings";
    switch (action) {
        case DesktopAction::nextSpace:
            return GSettingsKey{wm, "switch-to-workspace-right"};
        case DesktopAction::previousSpace:
            return GSettingsKey{wm, "switch-to-workspace-left"};
        case DesktopAction::missionControl:
        case DesktopAction::appExpose:  // the overview is the nearest thing GNOME has
            return GSettingsKey{shell, "toggle-overview"};
        case DesktopAction::showDesktop:
            return GSettingsKey{wm, "show-desktop"};
        case DesktopAction::launchpad:
            return GSettingsKey{shell, "toggle-application-view"};
        case DesktopAction::playPause:
            return std::nullopt;
    }
    return std::nullopt;
}

// Unlike on GNOME, the overview and the application's windows have separate shortcuts here. An
// empty result means the action has no shortcut to look up.
std::optional<DesktopBindings::GlobalShortcut> DesktopBindings::kdeShortcut(DesktopAction action) {
    switch (action) {
        case DesktopAction::nextSpace:
            return GlobalShortcut{"kwin", "Switch One Desktop to the Right"};
        case DesktopAction::previousSpace:
            return GlobalShortcut{"kwin", "Switch One Desktop to the Left"};
        case DesktopAction::missionControl:
            return GlobalShortcut{"kwin", "Overview"};
        case DesktopAction::appExpose:
            return GlobalShortcut{"kwin", "ExposeClass"};
        case DesktopAction::showDesktop:
            return GlobalShortcut{"kwin", "Show Desktop"};
        case DesktopAction::launchpad:
            return GlobalShortcut{"plasmashell", "activate application launcher"};
        case DesktopAction::playPause:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace corvel
