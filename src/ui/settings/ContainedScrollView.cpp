// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ContainedScrollView.h"

#include <algorithm>

#include <QQuickWindow>
#include <QWheelEvent>

#include "ui/wheel/WheelReader.h"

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

void ContainedScrollView::setWheelReader(WheelReader* reader) {
    readerChosen_ = true;
    if (reader == reader_) return;
    disconnect(frames_);
    reader_ = reader;
    if (reader)
        frames_ = connect(reader, &WheelReader::frame, this, &ContainedScrollView::readFrame);
}

void ContainedScrollView::componentComplete() {
    QQuickItem::componentComplete();
    if (!readerChosen_) setWheelReader(WheelReader::forApplication());
}

void ContainedScrollView::scrollBy(qreal delta) {
    // Positive deltas scroll toward the top, as for every scroll area.
    setContentY(contentY_ - delta);
    if (delta != 0) Q_EMIT wheelScrolled(delta);
}

void ContainedScrollView::wheelEvent(QWheelEvent* event) {
    // Taken even at an end or for a horizontal delta: the page around never sees it.
    event->accept();
    if (reader_) {
        reader_->readPending();
        if (reader_->reads(*event, window())) return;
        counted_[nextCounted_] = event->timestamp();
        nextCounted_ = (nextCounted_ + 1) % counted_.size();
    }
    scrollBy(!event->pixelDelta().isNull() ? qreal(event->pixelDelta().y())
                                           : event->angleDelta().y() / unitsPerLine * lineStep_);
}

void ContainedScrollView::readFrame(const WheelFrame& frame) {
    if (frame.window != window() || !showsAt(frame.position)) return;
    if (std::find(counted_.begin(), counted_.end(), frame.time) != counted_.end()) return;
    const WheelMotion& motion = frame.motion;
    scrollBy(motion.pixelsY != 0 ? motion.pixelsY : motion.notchesY * lineStep_);
}

bool ContainedScrollView::showsAt(QPointF point) const {
    if (!isVisible() || !isEnabled()) return false;
    // Inside the area and inside every clipping item around it (the page scrolled under the
    // header shows none of what lies beyond its edge).
    QRectF shown = mapRectToScene(boundingRect());
    for (const QQuickItem* item = parentItem(); item; item = item->parentItem()) {
        if (item->clip()) shown &= item->mapRectToScene(item->boundingRect());
    }
    return shown.contains(point);
}

void ContainedScrollView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    setContentY(contentY_);
}

}  // namespace corvel
