#include "ui/settings/ContainedScrollView.h"

#include <algorithm>

#include <QWheelEvent>

namespace corvel {

ContainedScrollView::ContainedScrollView(QQuickItem* parent) : QQuickItem(parent) {
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ContainedScrollView::setContentY(qreal y) {
    const bool laidOut = contentHeight_ > 0 && height() > 0;
    const qreal bounded = laidOut ? std::clamp(y, qreal(0), maximumContentY()) : std::max(y, 0.0);
    if (qFuzzyCompare(bounded + 1, contentY_ + 1)) return;
    contentY_ = bounded;
    Q_EMIT contentYChanged();
}

void ContainedScrollView::setContentHeight(qreal height) {
    if (qFuzzyCompare(height + 1, contentHeight_ + 1)) return;
    contentHeight_ = std::max(qreal(0), height);
    Q_EMIT contentHeightChanged();
    setContentY(contentY_);
}

void ContainedScrollView::setLineStep(qreal step) {
    if (qFuzzyCompare(step, lineStep_) || step <= 0) return;
    lineStep_ = step;
    Q_EMIT lineStepChanged();
}

qreal ContainedScrollView::maximumContentY() const {
    return std::max(qreal(0), contentHeight_ - height());
}

void ContainedScrollView::wheelEvent(QWheelEvent* event) {
    // Positive deltas scroll toward the top, as for every scroll area.
    const qreal delta = !event->pixelDelta().isNull()
                            ? qreal(event->pixelDelta().y())
                            : event->angleDelta().y() / unitsPerLine * lineStep_;
    setContentY(contentY_ - delta);
    if (delta != 0) Q_EMIT wheelScrolled(delta);
    // Taken even at an end or for a horizontal delta: the page around never sees it.
    event->accept();
}

void ContainedScrollView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    setContentY(contentY_);
}

}  // namespace corvel
