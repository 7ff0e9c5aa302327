// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace corvel {

// The brand's fixed colours: the same in light and dark.
class CorvelBrand : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor iconBackground READ iconBackground CONSTANT)

  public:
    using QObject::QObject;

    static QColor iconBackgroundColor() { return QColor::fromRgbF(0.10f, 0.42f, 0.36f, 1.0f); }
    QColor iconBackground() const { return iconBackgroundColor(); }
};

}  // namespace corvel
