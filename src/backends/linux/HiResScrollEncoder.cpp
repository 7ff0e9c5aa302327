// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/HiResScrollEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backends/linux/WheelUnits.h"

namespace corvel {

HiResScrollEncoder::HiResScrollEncoder(double pixelsPerNotch)
    : unitsPerPixel_(wheelUnitsPerNotch /
                     (pixelsPerNotch > 0.0 ? pixelsPerNotch : defaultPixelsPerNotch)) {}

HiResScrollEncoder::Units HiResScrollEncoder::encode(double verticalPixels,
                                                     double horizontalPixels) {
    return {step(verticalCarry_, verticalPixels), step(horizontalCarry_, -horizontalPixels)};
}

void HiResScrollEncoder::reset() {
    verticalCarry_ = 0.0;
    horizontalCarry_ = 0.0;
}

std::int32_t HiResScrollEncoder::step(double& carry, double pixels) const {
    if (!std::isfinite(pixels)) return 0;
    constexpr double limit = std::numeric_limits<std::int32_t>::max() / 2;
    // Past the limit the units are cut (which also keeps an infinite product from leaving a
    // carry that is not a number for every later scroll).
    const double total = std::clamp(pixels * unitsPerPixel_ + carry, -limit, limit);
    const double whole = std::trunc(total);
    carry = total - whole;
    return static_cast<std::int32_t>(whole);
}

}  // namespace corvel
