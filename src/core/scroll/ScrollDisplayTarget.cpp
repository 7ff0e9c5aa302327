// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollDisplayTarget.h"

#include "core/scroll/ScrollFrameClock.h"

namespace corvel {

void ScrollDisplayTarget::advance(DisplayLink& link) {
    // The time the coming frame is shown, so the glide is where it should be when it is seen.
    if (auto clock = clock_.lock()) clock->tick(link.targetTimestamp());
}

}  // namespace corvel
