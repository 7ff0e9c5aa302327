#include "platform/linux/HiResScrollEncoder.h"

#include <cmath>
#include <limits>

namespace corvel {

HiResScrollEncoder::HiResScrollEncoder(double pixelsPerNotch)
    : unitsPerPixel_(unitsPerNotch /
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
    const double total = pixels * unitsPerPixel_ + axis.carry;
    const double whole = std::trunc(total);
    axis.carry = total - whole;
    hiRes = static_cast<std::int32_t>(std::fmax(-limit, std::fmin(limit, whole)));
    axis.towardNotch += hiRes;
    notches = axis.towardNotch / unitsPerNotch;
    axis.towardNotch -= notches * unitsPerNotch;
}

}  // namespace corvel
