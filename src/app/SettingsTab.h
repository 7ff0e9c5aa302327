// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace corvel {

// The settings pages, in sidebar order. The raw value travels in the tab-selection notification.
enum class SettingsTab {
    general,
    devices,
    scrolling,
    gestures,
    buttons,
    applications,
    preferences,
    permissions,
    about
};

// The three labelled groups of the sidebar, in order; the heading is the localisation key.
inline constexpr std::array<std::string_view, 3> settingsSections{"WORKSPACE", "MAKE IT YOURS",
                                                                  "APPLICATION"};

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view rawValue;
    std::string_view title;   // English; the localisation key
    std::string_view symbol;  // the symbol's name in the interface's symbol table
    std::size_t section;      // index into settingsSections
};

inline constexpr std::array<SettingsTabInfo, 9> settingsTabs{{
    {SettingsTab::general, "general", "Overview", "square.grid.2x2", 0},
    {SettingsTab::devices, "devices", "Devices", "computermouse", 0},
    {SettingsTab::scrolling, "scrolling", "Scrolling", "water.waves", 1},
    {SettingsTab::gestures, "gestures", "Gestures", "hand.draw", 1},
    {SettingsTab::buttons, "buttons", "Buttons", "cursorarrow.click", 1},
    {SettingsTab::applications, "applications", "Applications", "square.grid.3x3", 1},
    {SettingsTab::preferences, "preferences", "Preferences", "slider.horizontal.3", 2},
    {SettingsTab::permissions, "permissions", "Permissions", "lock.shield", 2},
    {SettingsTab::about, "about", "About Corvel", "info.circle", 2},
}};

constexpr const SettingsTabInfo& info(SettingsTab tab) {
    return settingsTabs[static_cast<std::size_t>(tab)];
}

constexpr std::string_view rawValue(SettingsTab tab) {
    return settingsTabs[static_cast<std::size_t>(tab)].rawValue;
}

// Exact, case-sensitive match of the raw values.
constexpr std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
    for (const auto& info : settingsTabs) {
        if (info.rawValue == raw) return info.tab;
    }
    return std::nullopt;
}

}  // namespace corvel
