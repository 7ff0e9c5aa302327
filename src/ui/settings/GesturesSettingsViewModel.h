// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The Gestures page: the gesture and hold-to-pan switches and the pan tuning (settings of the
// profile in force), which of the buttons 2 to 5 are gesture buttons, and the four swipe
// actions of the selected gesture button. The selected button always names a gesture button of
// the profile in force when it has one (else 2); each time the page is shown it starts from
// button 2 with the tuning collapsed.
// The base is named with its namespace so the QML tooling finds the banner's properties.
class GesturesSettingsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    // The checkboxes of the buttons 2...5: button, label, checked.
    Q_PROPERTY(QVariantList gestureButtons READ gestureButtons NOTIFY gestureButtonsChanged)
    Q_PROPERTY(bool hasGestureButtons READ hasGestureButtons NOTIFY hasGestureButtonsChanged)
    // One segment per gesture button of the profile, in its order: button, label.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
    // Their labels alone, for the picker.
    Q_PROPERTY(QStringList segmentLabels READ segmentLabels NOTIFY segmentLabelsChanged)
    Q_PROPERTY(
        int selectedButton READ selectedButton WRITE setSelectedButton NOTIFY selectedButtonChanged)
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY selectedSegmentChanged)
    Q_PROPERTY(QStringList actionNames READ actionNames NOTIFY actionNamesChanged)
    // The tiles Left, Right, Up, Down: title, accessibleName, symbol, actionIndex.
    Q_PROPERTY(QVariantList directions READ directions NOTIFY directionsChanged)
    Q_PROPERTY(
        bool showPanTuning READ showPanTuning WRITE setShowPanTuning NOTIFY showPanTuningChanged)

  public:
    enum Direction { left, right, up, down };
    static constexpr int firstCheckbox = 2;
    static constexpr int lastCheckbox = 5;

    using ProfilePageViewModel::ProfilePageViewModel;

    QVariantList gestureButtons() const;
    // A checkbox: makes `button` a gesture button (and selects it) or not (and keeps the
    // selection on a gesture button).
    Q_INVOKABLE void setGestureButton(int button, bool enabled);
    bool hasGestureButtons() const;

    QVariantList segments() const;
    QStringList segmentLabels() const;
    int selectedButton() const { return selectedButton_; }
    void setSelectedButton(int button);
    int selectedSegment() const;

    QStringList actionNames() const;
    QVariantList directions() const;
    // The picker of a direction tile chose the action at `index`.
    Q_INVOKABLE void setDirectionAction(int direction, int index);

    bool showPanTuning() const { return showPanTuning_; }
    void setShowPanTuning(bool shown);

    // The three pan settings back to their defaults; every other field stays.
    Q_INVOKABLE void restorePanDefaults();

    void appeared() override;

  Q_SIGNALS:
    void gestureButtonsChanged();
    void hasGestureButtonsChanged();
    void segmentsChanged();
    void segmentLabelsChanged();
    void selectedButtonChanged();
    void selectedSegmentChanged();
    void actionNamesChanged();
    void directionsChanged();
    void showPanTuningChanged();

  protected:
    void stateDidChange() override;

  private:
    // Keeps the selection on a gesture button of the profile in force: the first one when it
    // is not, 2 when there is none.
    void synchronizeButton();
    QString buttonLabel(int button, bool full) const;

    int selectedButton_ = 2;
    bool showPanTuning_ = false;
};

}  // namespace corvel
