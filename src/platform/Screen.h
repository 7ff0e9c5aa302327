// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Rect.h"

namespace corvel {

// One attached screen as the program sees it.
struct Screen {
    // The display number the system gives the screen; some screens have none.
    std::optional<std::uint32_t> number;
    Rect frame;  // points, global display coordinates
    int maximumFramesPerSecond = 60;

    bool operator==(const Screen&) const = default;
};

}  // namespace corvel
