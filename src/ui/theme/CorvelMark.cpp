// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/CorvelMark.h"

#include <QPainter>
#include <QPainterPathStroker>

#include "ui/theme/CorvelBrand.h"

namespace corvel {
namespace {

// Proportions of the logo relative to its side.
constexpr qreal logoCornerRadius = 0.26;
constexpr qreal logoInset = 0.1;
constexpr qreal logoLineWidth = 0.064;

QPen markPen(const QColor& color, qreal width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

}  // namespace

QPainterPath CorvelMark::path(const QRectF& rect) {
    const auto x = [&rect](qreal f) { return rect.left() + f * rect.width(); };
    const auto y = [&rect](qreal f) { return rect.top() + f * rect.height(); };
    QPainterPath p;
    p.moveTo(x(0.26), y(0.70));
    p.lineTo(x(0.26), y(0.39));
    p.cubicTo(x(0.26), y(0.23), x(0.36), y(0.15), x(0.50), y(0.15));
    p.cubicTo(x(0.64), y(0.15), x(0.74), y(0.23), x(0.74), y(0.39));
    p.lineTo(x(0.74), y(0.70));
    p.cubicTo(x(0.74), y(0.78), x(0.71), y(0.83), x(0.65), y(0.79));
    p.lineTo(x(0.50), y(0.62));
    p.lineTo(x(0.35), y(0.79));
    p.cubicTo(x(0.29), y(0.83), x(0.26), y(0.78), x(0.26), y(0.70));
    p.moveTo(x(0.50), y(0.29));
    p.lineTo(x(0.50), y(0.43));
    return p;
}

QImage CorvelMark::menuBarImage(qreal devicePixelRatio) {
    constexpr int side = 20;
    const int pixels = qRound(side * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(markPen(Qt::black, 1.6));
    painter.drawPath(path(QRectF(0, 0, side, side)));
    return image;
}

QImage CorvelMark::logoImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    painter.setPen(Qt::NoPen);
    painter.setBrush(CorvelBrand::iconBackgroundColor());
    painter.drawRoundedRect(QRectF(0, 0, s, s), logoCornerRadius * s, logoCornerRadius * s);
    painter.setPen(markPen(Qt::white, logoLineWidth * s));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = logoInset * s;
    painter.drawPath(path(QRectF(inset, inset, s - 2 * inset, s - 2 * inset)));
    return image;
}

namespace {

QString svgPathData(const QPainterPath& mark) {
    QString d;
    for (int i = 0; i < mark.elementCount(); ++i) {
        const QPainterPath::Element e = mark.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                d += QStringLiteral("M%1 %2 ").arg(e.x).arg(e.y);
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L%1 %2 ").arg(e.x).arg(e.y);
                break;
            case QPainterPath::CurveToElement:
                d += QStringLiteral("C%1 %2 ").arg(e.x).arg(e.y);
                break;
            case QPainterPath::CurveToDataElement:
                d += QStringLiteral("%1 %2 ").arg(e.x).arg(e.y);
                break;
        }
    }
    return d.trimmed();
}

}  // namespace

QString CorvelMark::logoSvg(int side) {
    const qreal s = side;
    const qreal inset = logoInset * s;
    const QString d = svgPathData(path(QRectF(inset, inset, s - 2 * inset, s - 2 * inset)));
    const QColor tile = CorvelBrand::iconBackgroundColor();
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
               "viewBox=\"0 0 %1 %1\"><rect width=\"%1\" height=\"%1\" rx=\"%2\" fill=\"%3\"/>"
               "<path d=\"%4\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%5\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>\n")
        .arg(side)
        .arg(logoCornerRadius * s)
        .arg(tile.name(), d)
        .arg(logoLineWidth * s);
}

QString CorvelMark::symbolicSvg(qreal opacity) {
    // The tray image's proportions (1.6 wide in 20) on a 16 square.
    constexpr qreal side = 16;
    QPainterPathStroker stroker;
    stroker.setWidth(1.6 * side / 20);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(path(QRectF(0, 0, side, side))).simplified();
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
               "viewBox=\"0 0 16 16\"><style id=\"current-color-scheme\">"
               ".ColorScheme-Text{color:#232629;}</style><path class=\"ColorScheme-Text\" "
               "d=\"%1\" fill=\"currentColor\" fill-rule=\"nonzero\"%2/></svg>\n")
        .arg(svgPathData(outline),
             opacity < 1.0 ? QStringLiteral(" opacity=\"%1\"").arg(opacity) : QString());
}

}  // namespace corvel
