// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/EnumText.h"

namespace corvel {

// Feel presets. Stored and display texts differ on purpose: files keep the stored text.
enum class ScrollPreset { balanced, aggressive, extreme };

template <>
struct EnumTraits<ScrollPreset> {
    static constexpr std::string_view name = "ScrollPreset";
    static constexpr std::array<EnumText<ScrollPreset>, 3> table{{
        {ScrollPreset::balanced, "Balanced", "Precise", "Short, controlled movements."},
        {ScrollPreset::aggressive, "Aggressive", "Balanced", "A comfortable everyday rhythm."},
        {ScrollPreset::extreme, "Extreme", "Fluid", "Long, effortless scrolling."},
    }};
};

}  // namespace corvel
