// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

// The kernel's high-resolution wheel unit (REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES): a notch, one
// classic REL_WHEEL step, is this many of them, whatever the wheel.
inline constexpr std::int32_t wheelUnitsPerNotch = 120;

}  // namespace corvel
