// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace corvel {

// The typefaces the interface draws with, all installed from Debian: the system face and its
// rounded and monospaced designs, and the icon font that holds the symbols.
struct FontTable {
    static constexpr std::string_view system = "Inter";
    static constexpr std::string_view rounded = "Quicksand";
    static constexpr std::string_view monospaced = "JetBrains Mono";
    static constexpr std::string_view symbols = "Material Design Icons";
};

}  // namespace corvel
