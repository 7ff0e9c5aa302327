#include "backends/linux/HiResScrollEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backends/linux/WheelUnits.h"

namespace corvel {

HiResScrollEncoder::HiResScrollEncoder(double pixelsPerNotch)
    : unitsPerPixel_(wheelUnitsPerNotch /
                     (pixelsPerNotch > 0.0 ? pixelsPerNotch : defaultPixelsPerNotch)) {}

HiResScrollEncoder::Frame HiResScrollEncoder::encode(double verticalPixels,
                                                     double horizontalPixels) {
    Frame frame;
    step(vertical_, verticalPixels, frame.wheelHiRes, frame.wheel);
    step(horizontal_, -horizontalPixels, frame.hwheelHiRes, frame.hwheel);
    return frame;
}

void HiResScrollEncoder::reset() {
    vertical_ = {};
    horizontal_ = {};
}

void HiResScrollEncoder::step(Axis& axis, double pixels, std::int32_t& hiRes,
                              std::int32_t& notches) const {
    if (!std::isfinite(pixels)) return;
    constexpr double limit = std::numeric_limits<std::int32_t>::max() / 2;
    // Past the limit the units are cut (which also keeps an infinite product from leaving a
    // carry that is not a number for every later scroll).
    const double total = std::clamp(pixels * unitsPerPixel_ + axis.carry, -limit, limit);
    const double whole = std::trunc(total);
    axis.carry = total - whole;
    hiRes = static_cast<std::int32_t>(whole);
    axis.towardNotch += hiRes;
    notches = axis.towardNotch / wheelUnitsPerNotch;
    axis.towardNotch -= notches * wheelUnitsPerNotch;
}

}  // namespace corvel
