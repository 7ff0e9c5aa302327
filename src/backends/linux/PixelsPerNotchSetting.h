// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/UserDefaults.h"

namespace corvel {

// The wheel distance one notch stands for when Corvel's glides leave as high-resolution wheel
// units: a user-defaults value in pixels, 53 unless set.
class PixelsPerNotchSetting {
  public:
    static constexpr std::string_view key = "CorvelPixelsPerNotch";

    // The stored value when it is a number of pixels from 1 to 1000; else the default, and a
    // line says why.
    static double read(const UserDefaults& defaults);
};

}  // namespace corvel
