// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

namespace corvel {

// The brand mark: a mouse body whose bottom edge rises to a notch, and a short line for the
// wheel. Stroke only, with round caps and joins wherever it is drawn.
class CorvelMark {
  public:
    // The mark for `rect` (y grows downwards). The outline ends where it began without being
    // closed; round joins hide the seam.
    static QPainterPath path(const QRectF& rect);

    // The 20 × 20 tray image: the mark stroked 1.6 wide in black on transparent, for the
    // desktop to tint as a template. `devicePixelRatio` sharpens it on dense screens.
    static QImage menuBarImage(qreal devicePixelRatio = 1.0);

    // The logo at `side` pixels: the mark in white on the brand tile, for the program icon.
    static QImage logoImage(int side);

    // The logo as SVG text of a `side` square, for installing as the program's icon.
    static QString logoSvg(int side = 256);

    // The tray's symbolic icon as SVG text of a 16 × 16 square: the mark's stroke as one filled
    // outline in the desktop's text colour, which panels replace with their own, drawn at
    // `opacity` (the paused icon is fainter).
    static QString symbolicSvg(qreal opacity = 1.0);
};

}  // namespace corvel
