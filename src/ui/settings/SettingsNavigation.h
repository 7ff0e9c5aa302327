#pragma once

#include <string_view>

#include <QObject>

#include "app/SettingsTab.h"
#include "platform/NotificationCenter.h"
#include "platform/Signal.h"

namespace corvel {

// Any part of the program selects a page of the settings window by posting this notification,
// with the user info {"tab": raw value of the tab}.
inline constexpr std::string_view selectSettingsTabNotification = "corvelSelectSettingsTab";
inline constexpr std::string_view selectSettingsTabKey = "tab";

// Posts the selection: switches the page of a settings window that is listening; opens nothing.
void navigateToSettings(NotificationCenter& notifications, SettingsTab tab);

// Where selections reach the settings window: while it exists, every selection notification
// that names one of the tabs by its raw value (matched exactly, case included) becomes
// `tabSelected`. One without user info, without the entry or with any other text changes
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
