// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GlidePlotItem.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace corvel {

namespace {

// The time axis never shrinks below this, so a very short glide is not stretched across.
constexpr double shortestSeconds = 0.1;

}  // namespace

GlidePlotItem::GlidePlotItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void GlidePlotItem::setCurve(GlideCurve* curve) {
    if (curve == curve_) return;
    disconnect(revisionConnection_);
    disconnect(realConnection_);
    curve_ = curve;
    if (curve) {
        revisionConnection_ =
            connect(curve, &GlideCurve::revisionChanged, this, [this] { update(); });
        realConnection_ = connect(curve, &GlideCurve::realChanged, this, [this] { update(); });
    }
    Q_EMIT curveChanged();
    update();
}

void GlidePlotItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    Q_EMIT colorsChanged();
    update();
}

void GlidePlotItem::setRealColor(const QColor& color) {
    if (color == realColor_) return;
    realColor_ = color;
    Q_EMIT colorsChanged();
    update();
}

void GlidePlotItem::setLineColor(const QColor& color) {
    if (color == lineColor_) return;
    lineColor_ = color;
    Q_EMIT colorsChanged();
    update();
}

void GlidePlotItem::setProgress(qreal progress) {
    progress = std::clamp(progress, qreal(0), qreal(1));
    if (qFuzzyCompare(progress + 1, progress_ + 1)) return;
    progress_ = progress;
    Q_EMIT progressChanged();
    update();
}

void GlidePlotItem::paint(QPainter* painter) {
    if (!curve_ || width() <= 2 || height() <= 2) return;
    const ScrollPlot& predicted = curve_->predicted();
    const ScrollPlot& real = curve_->real();
    const ScrollPlot::Layout posted =
        predicted.layout(0.0, shortestSeconds).unitedWith(real.layout(0.0, shortestSeconds));
    // Up is down the page: the notch toward the user stands when it scrolls down, as a wheel
    // usually does, and hangs when the direction is reversed. Posted pixels are positive up the
    // page, so the values are drawn negated.
    const ScrollPlot::Layout layout{posted.startTime, posted.endTime, -posted.highest,
                                    -posted.lowest};
    // A line's width inside the item, so the zero line and the real line are never cut.
    const QRectF area = boundingRect().adjusted(1, 1, -1, -1);
    const auto x = [&](double t) { return area.left() + layout.x(t) * area.width(); };
    const auto y = [&](double v) { return area.top() + layout.y(-v) * area.height(); };
    const double zero = y(0);
    const double frame = 1.0 / std::max(curve_->framesPerSecond(), 1);
    const double barWidth = x(frame) - x(0);
    const double shownUntil = layout.startTime + progress_ * (layout.endTime - layout.startTime);

    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    if (barWidth >= narrowestBar) {
        // A gap of a quarter of a frame between bars, at least a pixel.
        const double gap = std::max(1.0, barWidth / 4);
        for (const ScrollPlot::Sample& s : predicted.samples()) {
            if (s.vertical == 0 || s.time > shownUntil) continue;
            const double top = std::min(zero, y(static_cast<double>(s.vertical)));
            const double bottom = std::max(zero, y(static_cast<double>(s.vertical)));
            painter->drawRoundedRect(QRectF(x(s.time - frame) + gap / 2, top, barWidth - gap,
                                            std::max(bottom - top, 1.0)),
                                     1, 1);
        }
    } else {
        // Frames too close for bars: the shape their tops make, frame by frame.
        QPainterPath shape(QPointF(x(0), zero));
        for (const ScrollPlot::Sample& s : predicted.samples()) {
            if (s.time > shownUntil) break;
            const double top = y(static_cast<double>(s.vertical));
            shape.lineTo(x(s.time - frame), top);
            shape.lineTo(x(s.time), top);
        }
        shape.lineTo(shape.currentPosition().x(), zero);
        shape.closeSubpath();
        painter->drawPath(shape);
    }

    painter->setPen(QPen(lineColor_, 1));
    painter->drawLine(QPointF(area.left(), zero), QPointF(area.right(), zero));
    // Where the glide settles (the end of the time shown, unless the list's scroll ran longer):
    // a tick standing out from the zero line toward the bars.
    if (!predicted.empty()) {
        const double settled = x(predicted.samples().back().time);
        const double toward = predicted.totalVertical() > 0 ? 4.0 : -4.0;
        painter->drawLine(QPointF(settled, zero), QPointF(settled, zero + toward));
    }

    if (real.empty()) return;
    QPolygonF line;
    for (const ScrollPlot::Sample& s : real.samples())
        line << QPointF(x(s.time - frame / 2), y(static_cast<double>(s.vertical)));
    QPen pen(realColor_, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
    if (barWidth >= narrowestBar) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(realColor_);
        for (const QPointF& point : line)
            painter->drawEllipse(point, 1.75, 1.75);
    }
}

}  // namespace corvel
