// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace corvel {

// The brand mark as a QML item: stroked across the item's whole rectangle with round caps and
// joins, never filled; `angle` turns it about the item's centre (clockwise, in degrees) as it is
// drawn, which keeps its edges smooth where turning the finished picture would not.
class CorvelMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY appearanceChanged)

  public:
    explicit CorvelMarkItem(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);
    qreal angle() const { return angle_; }
    void setAngle(qreal degrees);

    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void appearanceChanged();

  private:
    QColor color_ = Qt::white;
    qreal lineWidth_ = 1.0;
    qreal angle_ = 0.0;
};

}  // namespace corvel
