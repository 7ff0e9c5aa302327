// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>

#include "ui/settings/GlideCurve.h"

namespace corvel {

// Draws a GlideCurve: the notch's frames as bars from the zero line (standing when the notch
// scrolls down the page, hanging when it scrolls up), one per frame of the screen,
// up to `progress` of the way across (a change sweeps in from the left); over them, what the
// test list received as a line with a dot per wheel event. Time runs left to right over the
// longer of the two, pixels up and down at one scale for both (ScrollPlot::Layout, as
// corvel-replay lays out its plot).
class GlidePlotItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(corvel::GlideCurve* curve READ curve WRITE setCurve NOTIFY curveChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor realColor READ realColor WRITE setRealColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY colorsChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)

  public:
    // Bars narrower than this (a fast screen, a small picture) are drawn as one filled shape.
    static constexpr double narrowestBar = 3.0;

    explicit GlidePlotItem(QQuickItem* parent = nullptr);

    GlideCurve* curve() const { return curve_; }
    void setCurve(GlideCurve* curve);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor realColor() const { return realColor_; }
    void setRealColor(const QColor& color);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& color);
    qreal progress() const { return progress_; }
    void setProgress(qreal progress);

    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void curveChanged();
    void colorsChanged();
    void progressChanged();

  private:
    QPointer<GlideCurve> curve_;
    QMetaObject::Connection revisionConnection_;
    QMetaObject::Connection realConnection_;
    QColor color_ = Qt::gray;
    QColor realColor_ = Qt::black;
    QColor lineColor_ = Qt::lightGray;
    qreal progress_ = 1.0;
};

}  // namespace corvel
