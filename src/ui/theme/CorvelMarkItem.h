#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace corvel {

// The brand mark as a QML item: stroked across the item's whole rectangle with round caps and
// joins, never filled.
class CorvelMarkItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)

  public:
    explicit CorvelMarkItem(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);

    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void appearanceChanged();

  private:
    QColor color_ = Qt::white;
    qreal lineWidth_ = 1.0;
};

}  // namespace corvel
