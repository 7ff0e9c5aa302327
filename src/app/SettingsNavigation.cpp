#include "app/SettingsNavigation.h"

#include <string>

namespace corvel {

void navigateToSettings(NotificationCenter& notifications, SettingsTab tab) {
    notifications.post(selectSettingsTabNotification,
                       {{std::string(selectSettingsTabKey), std::string(rawValue(tab))}});
}

std::optional<SettingsTab> settingsTabFromUserInfo(const NotificationCenter::UserInfo& userInfo) {
    const auto it = userInfo.find(selectSettingsTabKey);
    if (it == userInfo.end()) return std::nullopt;
    return settingsTabFromRawValue(it->second);
}

}  // namespace corvel
