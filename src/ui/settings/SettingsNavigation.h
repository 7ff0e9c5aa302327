// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QObject>

#include "app/SettingsTab.h"
#include "platform/NotificationCenter.h"
#include "platform/Signal.h"

namespace corvel {

// A part of the program that does not hold the settings window may select one of its pages by
// posting this notification, with the user info {"tab": raw value of the tab}; the window and
// its pages show pages by calling SettingsViewModel::showPage.
inline constexpr std::string_view selectSettingsTabNotification = "corvelSelectSettingsTab";
inline constexpr std::string_view selectSettingsTabKey = "tab";

// Where such selections reach the settings window: while its view models exist, every selection
// notification that names one of the tabs by its raw value (matched exactly, case included)
// becomes `tabSelected`. One without user info, without the entry or with any other text changes
// nothing and says nothing.
class SettingsNavigation : public QObject {
    Q_OBJECT

  public:
    explicit SettingsNavigation(NotificationCenter& notifications, QObject* parent = nullptr);
    ~SettingsNavigation() override;

  Q_SIGNALS:
    void tabSelected(corvel::SettingsTab tab);

  private:
    Subscription subscription_;
};

}  // namespace corvel
