#pragma once

#include <array>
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
    preferences,
    permissions,
    about
};

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view rawValue;
    std::string_view title;  // English; the localisation key
};

inline constexpr std::array<SettingsTabInfo, 8> settingsTabs{{
    {SettingsTab::general, "general", "Overview"},
    {SettingsTab::devices, "devices", "Devices"},
    {SettingsTab::scrolling, "scrolling", "Scrolling"},
    {SettingsTab::gestures, "gestures", "Gestures"},
    {SettingsTab::buttons, "buttons", "Buttons"},
    {SettingsTab::preferences, "preferences", "Preferences"},
    {SettingsTab::permissions, "permissions", "Permissions"},
    {SettingsTab::about, "about", "About Corvel"},
}};

constexpr std::string_view rawValue(SettingsTab tab) {
    return settingsTabs[static_cast<std::size_t>(tab)].rawValue;
}

// Exact, case-sensitive match of the eight raw values.
constexpr std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
    for (const auto& info : settingsTabs) {
        if (info.rawValue == raw) return info.tab;
    }
    return std::nullopt;
}

}  // namespace corvel
