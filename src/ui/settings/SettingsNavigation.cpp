// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsNavigation.h"

#include <string>

namespace corvel {

SettingsNavigation::SettingsNavigation(NotificationCenter& notifications, QObject* parent)
    : QObject(parent),
      subscription_(notifications.addObserver(
          selectSettingsTabNotification, [this](const NotificationCenter::UserInfo& userInfo) {
              const auto entry = userInfo.find(selectSettingsTabKey);
              if (entry == userInfo.end()) return;
              if (const auto tab = settingsTabFromRawValue(entry->second)) {
                  Q_EMIT tabSelected(*tab);
              }
          })) {}

SettingsNavigation::~SettingsNavigation() = default;

}  // namespace corvel
