// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

class QWheelEvent;

namespace corvel {

class WheelReader;
struct WheelFrame;

// A vertically scrolling area that moves by itself from every wheel event over it and keeps
// them all: at its ends it simply stops, and the page around it never scrolls. Pixel deltas
// move it by as many pixels; wheel angles by lines of `lineStep`, fractions of a notch (the
// high-resolution wheel the program posts its smoothed scrolls as) by fractions of a line. Its
// children scroll by binding their position to `contentY`. Until it and its content have a
// height, a position set is kept as it is (one restored from before), and bounded once they have.
// Where the window system's wheel can be read beside Qt's (a `WheelReader`), the area moves by
// its frames over the part of it that shows, and Qt's events for them move nothing: Qt 6.4
// rounds or truncates the fractions of a notch that show the program's glide.
class ContainedScrollView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(
        qreal contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal lineStep READ lineStep WRITE setLineStep NOTIFY lineStepChanged)

  public:
    // A wheel notch is 120 units of angle.
    static constexpr double unitsPerLine = 120.0;
    // The pixels a notch of the program's own smoothed scrolls stands for, so the list moves
    // exactly the distance the chosen feel gives.
    static constexpr double defaultLineStep = 53.0;

    explicit ContainedScrollView(QQuickItem* parent = nullptr);

    qreal contentY() const { return contentY_; }
    void setContentY(qreal y);
    qreal contentHeight() const { return contentHeight_; }
    void setContentHeight(qreal height);
    qreal lineStep() const { return lineStep_; }
    void setLineStep(qreal step);
    // Reads the wheel through `reader` instead of the application's own (null: Qt's events
    // only). Without a call, the application's is taken once the area is made.
    void setWheelReader(WheelReader* reader);

  Q_SIGNALS:
    void contentYChanged();
    void contentHeightChanged();
    void lineStepChanged();
    // Each wheel event over the list, with the pixels it moves it by (positive toward the top),
    // reached or not at an end.
    void wheelScrolled(qreal pixels);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

  private:
    qreal maximumContentY() const;
    void scrollBy(qreal delta);
    void readFrame(const WheelFrame& frame);
    // Whether `point` (in the window) is over the part of the area that shows.
    bool showsAt(QPointF point) const;

    qreal contentY_ = 0;
    qreal contentHeight_ = 0;
    qreal lineStep_ = defaultLineStep;
    QPointer<WheelReader> reader_;
    bool readerChosen_ = false;
    QMetaObject::Connection frames_;
    // The times of the last Qt events counted as they were while reading frames: a frame that
    // comes after its Qt event has moved the list already.
    std::array<quint64, 8> counted_{};
    std::size_t nextCounted_ = 0;
};

}  // namespace corvel
