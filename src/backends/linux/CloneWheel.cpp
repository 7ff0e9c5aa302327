// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/CloneWheel.h"

#include <algorithm>
#include <cstdlib>

#include "backends/linux/WheelUnits.h"

namespace corvel {

namespace {

std::int64_t signOf(std::int64_t value) {
    return value > 0 ? 1 : -1;
}

}  // namespace

// What a frame of `units` sends once what went early is taken back: never a unit against the
// frame's own direction (the frame then sends nothing), and never more than the frame itself or
// the units from rest, whichever is more, when what went early went the other way.
std::int32_t CloneWheel::catchUp(const Axis& axis, std::int32_t units) {
    if (units == 0) return 0;
    const std::int64_t wanted = units - axis.ahead;
    if (wanted == 0 || signOf(wanted) != signOf(units)) return 0;
    const std::int64_t most = std::max<std::int64_t>(std::abs(std::int64_t{units}), unitsFromRest);
    return static_cast<std::int32_t>(signOf(units) * std::min(std::abs(wanted), most));
}

std::int32_t CloneWheel::classicSteps(Axis& axis, std::int32_t sent) {
    axis.towardNotch += sent;
    const std::int32_t steps = axis.towardNotch / wheelUnitsPerNotch;
    axis.towardNotch -= steps * wheelUnitsPerNotch;
    return steps;
}

CloneWheel::Frame CloneWheel::send(std::int32_t vertical, std::int32_t horizontal, double now) {
    std::int32_t up = catchUp(vertical_, vertical);
    std::int32_t right = catchUp(horizontal_, horizontal);
    if (up != 0 || right != 0) {
        // Libinput starts to gather again when the wheel has been still, and at each event
        // whose direction differs from the one before it, this frame's own events included.
        bool fromRest = now - lastSentAt_ >= restAfterSeconds - restMarginSeconds;
        Direction direction = direction_;
        const auto turn = [&](Direction next) {
            fromRest = fromRest || next != direction;
            direction = next;
        };
        if (up != 0) turn(up > 0 ? Direction::up : Direction::down);
        if (right != 0) turn(right > 0 ? Direction::right : Direction::left);
        // Either wheel reaching the threshold sends both.
        if (fromRest && std::max(std::abs(up), std::abs(right)) < unitsFromRest) {
            if (std::abs(up) >= std::abs(right)) {
                up = up > 0 ? unitsFromRest : -unitsFromRest;
            } else {
                right = right > 0 ? unitsFromRest : -unitsFromRest;
            }
        }
        lastSentAt_ = now;
        direction_ = direction;
    }
    vertical_.ahead += std::int64_t{up} - vertical;
    horizontal_.ahead += std::int64_t{right} - horizontal;
    return {up, classicSteps(vertical_, up), right, classicSteps(horizontal_, right)};
}

}  // namespace corvel
