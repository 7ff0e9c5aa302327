// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Event.h"
#include "platform/FixedVector.h"
#include "platform/Point.h"

namespace corvel {

// One synthetic phased pixel scroll event to post.
struct ScrollSessionEvent {
    std::int32_t pointY = 0;                 // whole pixels, vertical
    std::int32_t pointX = 0;                 // whole pixels, horizontal
    std::optional<ScrollPhase> scrollPhase;  // absent on momentum events
    MomentumPhase momentumPhase = MomentumPhase::none;
    Point location;           // where the session began
    std::uint64_t flags = 0;  // passing modifier flags of the latest wheel input

    bool operator==(const ScrollSessionEvent&) const = default;
};

// What one session call returns: never more than two events, and no heap.
using ScrollSessionEvents = FixedVector<ScrollSessionEvent, 2>;

}  // namespace corvel
