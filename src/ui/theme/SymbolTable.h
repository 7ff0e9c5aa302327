// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvel {

// Every symbol the interface names, mapped to its glyph in the icon font (FontTable::symbols).
// The interface draws "water.waves" and "cursorarrow.click" itself (DrawnSymbol): their glyphs
// only give the drawings their box.
struct SymbolGlyph {
    std::string_view name;
    char16_t codepoint;
};

inline constexpr std::array<SymbolGlyph, 35> symbolTable{{
    {"app", 0xF614},
    {"arrow.down", 0xF045},
    {"arrow.left", 0xF04D},
    {"arrow.right", 0xF054},
    {"arrow.up", 0xF05D},
    {"arrow.up.right", 0xF05C},
    {"checkmark", 0xF12C},
    {"checkmark.circle.fill", 0xF5E0},
    {"chevron.down", 0xF140},
    {"chevron.right", 0xF142},
    {"circle", 0xF130},
    {"computermouse", 0xF37D},
    {"computermouse.fill", 0xF37D},
    {"doc.on.doc", 0xF18F},
    {"cursorarrow.click", 0xF1B4},
    {"gearshape", 0xF493},
    {"hand.draw", 0xF2C7},
    {"info.circle", 0xF2FD},
    {"keyboard", 0xF30C},
    {"lock.circle", 0xF33E},
    {"lock.shield", 0xF483},
    {"magnifyingglass", 0xF349},
    {"option", 0xF635},
    {"pause.circle", 0xF3E6},
    {"plus", 0xF415},
    {"power", 0xF425},
    {"scope", 0xF1A3},
    {"slider.horizontal.3", 0xF62E},
    {"square.grid.2x2", 0xF570},
    {"square.grid.3x3", 0xF03B},
    {"square.stack.3d.up", 0xF328},
    {"trash", 0xF1C0},
    {"water.waves", 0xF59E},
    {"xmark", 0xF156},
    {"questionmark", 0xF2D7},
}};

// The glyph of a symbol; none for a name the table does not hold.
constexpr std::optional<char16_t> symbolGlyph(std::string_view name) {
    for (const auto& entry : symbolTable) {
        if (entry.name == name) return entry.codepoint;
    }
    return std::nullopt;
}

}  // namespace corvel
