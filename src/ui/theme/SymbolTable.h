#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvel {

// Every symbol the interface names, mapped to its glyph in the icon font (FontTable::symbols),
// or drawn by the interface itself where the font has nothing that carries the meaning: then
// `drawing` is its outline as SVG path data in a 24 × 24 box (stroked, round caps and joins,
// like the font's glyphs) and `codepoint` is 0.
struct SymbolGlyph {
    std::string_view name;
    char16_t codepoint;
    std::string_view drawing = {};
};

inline constexpr std::array<SymbolGlyph, 27> symbolTable{{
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
    // An arrow pointer with the rays of a click around its tip (the font's pointer has none).
    {"cursorarrow.click", 0,
     "M10 10L10 20.5L12.8 17.8L15 22L17 21L14.9 16.9L18.8 16.9Z"
     "M10 3.5L10 6M3.5 10L6 10M5.4 5.4L7.1 7.1M14.6 5.4L12.9 7.1M5.4 14.6L7.1 12.9"},
    {"gearshape", 0xF493},
    {"hand.draw", 0xF2C7},
    {"info.circle", 0xF2FD},
    {"keyboard", 0xF30C},
    {"lock.circle", 0xF33E},
    {"lock.shield", 0xF483},
    {"option", 0xF635},
    {"power", 0xF425},
    {"scope", 0xF1A3},
    {"slider.horizontal.3", 0xF62E},
    {"square.grid.2x2", 0xF570},
    {"square.stack.3d.up", 0xF328},
    // Three rolling lines, a flow (the font's only waves are a weather symbol).
    {"water.waves", 0,
     "M3 7C5 5 7 5 9 7C11 9 13 9 15 7C17 5 19 5 21 7"
     "M3 12C5 10 7 10 9 12C11 14 13 14 15 12C17 10 19 10 21 12"
     "M3 17C5 15 7 15 9 17C11 19 13 19 15 17C17 15 19 15 21 17"},
    {"questionmark", 0xF2D7},
}};

// The glyph of a symbol; none for a name the table does not hold or a symbol that is drawn.
constexpr std::optional<char16_t> symbolGlyph(std::string_view name) {
    for (const auto& entry : symbolTable) {
        if (entry.name == name && entry.codepoint != 0) return entry.codepoint;
    }
    return std::nullopt;
}

// The outline of a drawn symbol; empty for a glyph or a name the table does not hold.
constexpr std::string_view symbolDrawing(std::string_view name) {
    for (const auto& entry : symbolTable) {
        if (entry.name == name) return entry.drawing;
    }
    return {};
}

}  // namespace corvel
