// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/DrawnSymbol.h"

#include <QPainter>
#include <QPen>

namespace corvel {
namespace {

// A line that flows left to right in two even swells, `amplitude` above and below `y`.
void addWave(QPainterPath& path, qreal left, qreal right, qreal y, qreal amplitude) {
    const qreal quarter = (right - left) / 4;
    path.moveTo(left, y);
    for (int i = 0; i < 4; ++i) {
        const qreal from = left + i * quarter;
        const qreal peak = (i % 2 == 0) ? y - amplitude : y + amplitude;
        path.cubicTo(from + quarter * 0.36, peak, from + quarter * 0.64, peak, from + quarter, y);
    }
}

// Scrolling: lines of a page drifting in waves, beside the up and down arrow of the motion.
DrawnSymbol scrolling() {
    DrawnSymbol symbol;
    addWave(symbol.stroked, 2.5, 14.5, 7.5, 1.6);
    addWave(symbol.stroked, 2.5, 14.5, 12.0, 1.6);
    addWave(symbol.stroked, 2.5, 14.5, 16.5, 1.6);
    // The arrow's shaft and both heads.
    symbol.stroked.moveTo(19.5, 3.5);
    symbol.stroked.lineTo(19.5, 20.5);
    symbol.stroked.moveTo(16.8, 6.2);
    symbol.stroked.lineTo(19.5, 3.5);
    symbol.stroked.lineTo(22.2, 6.2);
    symbol.stroked.moveTo(16.8, 17.8);
    symbol.stroked.lineTo(19.5, 20.5);
    symbol.stroked.lineTo(22.2, 17.8);
    return symbol;
}

// A click: a solid pointer whose tip sits where five short rays spread out.
DrawnSymbol click() {
    DrawnSymbol symbol;
    QPainterPath& pointer = symbol.filled;
    pointer.moveTo(10, 10);
    pointer.lineTo(10, 21);
    pointer.lineTo(12.9, 18.2);
    pointer.lineTo(15.1, 22.4);
    pointer.lineTo(17.2, 21.4);
    pointer.lineTo(15.0, 17.2);
    pointer.lineTo(19.2, 17.2);
    pointer.closeSubpath();
    symbol.stroked = pointer;
    // The rays: up, left, the diagonal between them and the two beside it, clear of the pointer.
    const QLineF rays[] = {{10, 2.5, 10, 5.8},
                           {2.5, 10, 5.8, 10},
                           {4.7, 4.7, 7.0, 7.0},
                           {15.3, 4.7, 13.0, 7.0},
                           {4.7, 15.3, 7.0, 13.0}};
    for (const QLineF& ray : rays) {
        symbol.stroked.moveTo(ray.p1());
        symbol.stroked.lineTo(ray.p2());
    }
    return symbol;
}

}  // namespace

std::optional<DrawnSymbol> DrawnSymbol::named(std::string_view name) {
    if (name == "water.waves") return scrolling();
    if (name == "cursorarrow.click") return click();
    return std::nullopt;
}

void DrawnSymbol::paint(QPainter& painter, const QRectF& box, const QColor& colour) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / grid, box.height() / grid);
    painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroked);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(filled);
    painter.restore();
}

}  // namespace corvel
