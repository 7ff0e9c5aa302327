// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/EnumText.h"

namespace corvel {

// Kept in profiles and written back; nothing acts on it.
enum class MiddleButtonBehavior { systemDefault, gestureTrigger };

template <>
struct EnumTraits<MiddleButtonBehavior> {
    static constexpr std::string_view name = "MiddleButtonBehavior";
    static constexpr std::array<EnumText<MiddleButtonBehavior>, 2> table{{
        {MiddleButtonBehavior::systemDefault, "System Default", ""},
        {MiddleButtonBehavior::gestureTrigger, "Gesture Trigger", ""},
    }};
};

}  // namespace corvel
