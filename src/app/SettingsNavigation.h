#pragma once

#include <optional>
#include <string_view>

#include "app/SettingsTab.h"
#include "platform/NotificationCenter.h"

namespace corvel {

// The notification that switches the page of an open settings window, with the user info
// {"tab": raw value of the tab}.
inline constexpr std::string_view selectSettingsTabNotification = "corvelSelectSettingsTab";
inline constexpr std::string_view selectSettingsTabKey = "tab";

// Switches the page of a settings window that is already listening; opens nothing.
void navigateToSettings(NotificationCenter& notifications, SettingsTab tab);

// The tab a selection notification names; none when the entry is missing or is not one of the
// raw values (matched exactly, case included).
std::optional<SettingsTab> settingsTabFromUserInfo(const NotificationCenter::UserInfo& userInfo);

}  // namespace corvel
