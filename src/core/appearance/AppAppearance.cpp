// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appearance/AppAppearance.h"

namespace corvel {

ColorScheme resolvedColorScheme(std::string_view stored) {
    if (stored == AppAppearance::system) return ColorScheme::none;
    if (stored == AppAppearance::dark) return ColorScheme::dark;
    return ColorScheme::light;
}

AppAppearance::AppAppearance(UserDefaults& defaults)
    : choice(defaults.string(std::string(defaultsKey)).value_or(std::string(system)),
             [this] { defaults_.setString(std::string(defaultsKey), choice.get()); }),
      defaults_(defaults) {}

}  // namespace corvel
