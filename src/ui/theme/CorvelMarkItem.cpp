// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/CorvelMarkItem.h"

#include <QPainter>

#include "ui/theme/CorvelMark.h"

namespace corvel {

CorvelMarkItem::CorvelMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void CorvelMarkItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
    Q_EMIT appearanceChanged();
}

void CorvelMarkItem::setLineWidth(qreal width) {
    if (qFuzzyCompare(width, lineWidth_)) return;
    lineWidth_ = width;
    update();
    Q_EMIT appearanceChanged();
}

void CorvelMarkItem::setAngle(qreal degrees) {
    if (qFuzzyCompare(degrees, angle_)) return;
    angle_ = degrees;
    update();
    Q_EMIT appearanceChanged();
}

void CorvelMarkItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (!qFuzzyIsNull(angle_)) {
        const QPointF centre(width() / 2, height() / 2);
        painter->translate(centre);
        painter->rotate(angle_);
        painter->translate(-centre);
    }
    painter->drawPath(CorvelMark::path(QRectF(0, 0, width(), height())));
}

}  // namespace corvel
