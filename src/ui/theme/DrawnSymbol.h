// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace corvel {

// A symbol the interface draws itself where the icon font has none that carries its meaning.
// Outlines sit in a 24 × 24 box, the grid the font's glyphs are designed on, and are stroked
// 2 wide with round caps and joins so that they match the glyphs beside them; the `filled`
// part is filled as well (a shape that reads better solid at 14 pixels).
struct DrawnSymbol {
    static constexpr qreal grid = 24.0;
    static constexpr qreal lineWidth = 2.0;

    QPainterPath stroked;
    QPainterPath filled;

    // The drawing of a named symbol; none for the symbols of the font.
    static std::optional<DrawnSymbol> named(std::string_view name);

    // Draws it in `colour` scaled into `box` (a square; the grid's corners at its corners).
    void paint(QPainter& painter, const QRectF& box, const QColor& colour) const;
};

}  // namespace corvel
