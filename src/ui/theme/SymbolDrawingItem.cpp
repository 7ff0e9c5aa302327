// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/SymbolDrawingItem.h"

#include <algorithm>

#include <QPainter>

namespace corvel {

SymbolDrawingItem::SymbolDrawingItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SymbolDrawingItem::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    drawing_ = DrawnSymbol::named(name.toStdString());
    update();
    Q_EMIT nameChanged();
}

void SymbolDrawingItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
    Q_EMIT colorChanged();
}

void SymbolDrawingItem::paint(QPainter* painter) {
    if (!drawing_) return;
    const qreal side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    drawing_->paint(*painter, box, color_);
}

}  // namespace corvel
