// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/Observable.h"
#include "platform/UserDefaults.h"

namespace corvel {

// The colour scheme a window is drawn in. `none` follows the desktop.
enum class ColorScheme { none, light, dark };

// "system" follows the desktop, exactly "dark" forces dark, and every other text (including
// "light" and anything a hand-edited store holds) forces light.
ColorScheme resolvedColorScheme(std::string_view stored);

// The holder of the appearance choice, kept as its stored text under "CorvelAppearance". Every
// window that draws with the theme observes `choice`; every assignment is written to the user
// defaults after it is stored. Nothing is written at start-up.
class AppAppearance {
  public:
    static constexpr std::string_view defaultsKey = "CorvelAppearance";
    static constexpr std::string_view system = "system";
    static constexpr std::string_view light = "light";
    static constexpr std::string_view dark = "dark";

    explicit AppAppearance(UserDefaults& defaults);
    AppAppearance(const AppAppearance&) = delete;
    AppAppearance& operator=(const AppAppearance&) = delete;

    Observable<std::string> choice;

    ColorScheme colorScheme() const { return resolvedColorScheme(choice.get()); }

  private:
    UserDefaults& defaults_;
};

}  // namespace corvel
