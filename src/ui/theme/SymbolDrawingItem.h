// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

#include "ui/theme/DrawnSymbol.h"

namespace corvel {

// A drawn symbol (DrawnSymbol) as a QML item, filling the largest square centred in the item.
// `drawn` says whether `name` is one of them; for any other name it draws nothing.
class SymbolDrawingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY nameChanged)

  public:
    explicit SymbolDrawingItem(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool drawn() const { return drawing_.has_value(); }

    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void nameChanged();
    void colorChanged();

  private:
    QString name_;
    QColor color_ = Qt::black;
    std::optional<DrawnSymbol> drawing_;
};

}  // namespace corvel
