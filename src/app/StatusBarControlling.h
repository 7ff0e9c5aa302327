// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "app/SettingsTab.h"

namespace corvel {

// What the application delegate needs of the status item controller: the menu-bar item with
// its quick-controls popover and the settings window it owns.
class StatusBarControlling {
  public:
    virtual ~StatusBarControlling() = default;
    // Opens or raises the settings window, switching to `tab` when given.
    virtual void presentSettingsWindow(std::optional<SettingsTab> tab) = 0;
    virtual void showQuickControls() = 0;
    virtual void closePopover() = 0;
};

}  // namespace corvel
