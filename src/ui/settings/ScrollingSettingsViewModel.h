// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "ui/settings/GlideCurve.h"
#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The Scrolling page: the feel presets, scroll distance, smoothness and the wheel direction
// (settings of the profile in force), "Restore defaults", and the test area below them with the
// glide of one notch beside the list.
// The base is named with its namespace so the QML tooling finds the banner's properties.
class ScrollingSettingsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    // Under the test list while the tap is not running; empty while it runs.
    Q_PROPERTY(QString testNotice READ testNotice NOTIFY testNoticeChanged)
    // The test list's rows: number ("01") and text.
    Q_PROPERTY(QVariantList testRows READ testRows NOTIFY testRowsChanged)
    // How far the test list is scrolled, in pixels: kept here so that it outlives the page and
    // the window, which are made anew on each visit.
    Q_PROPERTY(
        qreal testPosition READ testPosition WRITE setTestPosition NOTIFY testPositionChanged)
    // One notch with the profile in force, and the test list's scrolls drawn over it.
    Q_PROPERTY(corvel::GlideCurve* glide READ glide CONSTANT)
    // The symbol beside the fine-scrolling hint: the Option key's, where the keyboard has one;
    // none on Linux, whose keyboards say Alt.
    Q_PROPERTY(QString fineScrollSymbol READ fineScrollSymbol CONSTANT)

  public:
    static constexpr int testRowCount = 24;

    explicit ScrollingSettingsViewModel(const UiContext& context, QObject* parent = nullptr);

    // The scroll fields back to their defaults; every other field stays.
    Q_INVOKABLE void restoreDefaults();

    QString testNotice() const;
    QVariantList testRows() const;
    qreal testPosition() const { return testPosition_; }
    QString fineScrollSymbol() const;
    void setTestPosition(qreal position);
    GlideCurve* glide() { return &glide_; }

  Q_SIGNALS:
    void testNoticeChanged();
    void testRowsChanged();
    void testPositionChanged();

  protected:
    void stateDidChange() override;

  private:
    qreal testPosition_ = 0;
    GlideCurve glide_;
};

}  // namespace corvel
