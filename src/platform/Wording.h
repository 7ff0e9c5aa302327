// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

// Whose words the interface uses for what belongs to the system around it (its settings, its
// keys, its features). `standard` is the interface's own English, the keys of every translation
// table, and what the simulated platform shows; a desktop's wording is a table of its own, in
// each language, laid over the language tables. The platform that starts the program chooses.
enum class Wording : std::uint8_t {
    standard,
    linuxDesktop,
};

// The folder of a wording's tables beside the language tables; empty for the standard wording,
// which has none.
constexpr std::string_view wordingFolder(Wording wording) {
    switch (wording) {
        case Wording::linuxDesktop:
            return "linux";
        case Wording::standard:
            break;
    }
    return {};
}

}  // namespace corvel
