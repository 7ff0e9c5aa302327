#pragma once

#include <cstdint>

namespace corvel {

// Phase of a continuous scroll gesture, as carried by scroll events.
enum class ScrollPhase : std::int32_t {
    began = 1,
    changed = 2,
    ended = 4,
    cancelled = 8,
};

// Phase of the momentum that may follow a scroll gesture.
enum class MomentumPhase : std::int32_t {
    none = 0,
    begin = 1,
    continue_ = 2,  // `continue` is a keyword
    end = 3,
};

}  // namespace corvel
