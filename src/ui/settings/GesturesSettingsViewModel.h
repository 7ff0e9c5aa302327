#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The Gestures page: the gesture and hold-to-pan switches, which of the buttons 2 to 5 are
// gesture buttons, the four swipe actions of the selected gesture button, and the pan tuning.
// The selected button always names a gesture button of the profile in force when it has one
// (else 2); each time the page is shown it starts from button 2 with the tuning collapsed.
// The base is named with its namespace so the QML tooling finds the banner's properties.
class GesturesSettingsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(bool gesturesEnabled READ gesturesEnabled WRITE setGesturesEnabled NOTIFY changed)
    Q_PROPERTY(bool holdToPanEnabled READ holdToPanEnabled WRITE setHoldToPanEnabled NOTIFY changed)
    // The checkboxes of the buttons 2...5: button, label, checked.
    Q_PROPERTY(QVariantList gestureButtons READ gestureButtons NOTIFY changed)
    Q_PROPERTY(bool hasGestureButtons READ hasGestureButtons NOTIFY changed)
    // One segment per gesture button of the profile, in its order: button, label.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QStringList segmentLabels READ segmentLabels NOTIFY changed)
    Q_PROPERTY(int selectedButton READ selectedButton WRITE setSelectedButton NOTIFY changed)
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY changed)
    Q_PROPERTY(QStringList actionNames READ actionNames NOTIFY changed)
    // The tiles Left, Right, Up, Down: title, accessibleName, symbol, actionIndex.
    Q_PROPERTY(QVariantList directions READ directions NOTIFY changed)
    Q_PROPERTY(bool showPanTuning READ showPanTuning WRITE setShowPanTuning NOTIFY changed)
    Q_PROPERTY(double holdDelay READ holdDelay WRITE setHoldDelay NOTIFY changed)
    Q_PROPERTY(QString holdDelayText READ holdDelayText NOTIFY changed)
    Q_PROPERTY(double holdDelayMinimum READ holdDelayMinimum CONSTANT)
    Q_PROPERTY(double holdDelayMaximum READ holdDelayMaximum CONSTANT)
    Q_PROPERTY(double sensitivity READ sensitivity WRITE setSensitivity NOTIFY changed)
    Q_PROPERTY(QString sensitivityText READ sensitivityText NOTIFY changed)
    Q_PROPERTY(double sensitivityMinimum READ sensitivityMinimum CONSTANT)
    Q_PROPERTY(double sensitivityMaximum READ sensitivityMaximum CONSTANT)
    Q_PROPERTY(double momentum READ momentum WRITE setMomentum NOTIFY changed)
    Q_PROPERTY(QString momentumText READ momentumText NOTIFY changed)
    Q_PROPERTY(double momentumMinimum READ momentumMinimum CONSTANT)
    Q_PROPERTY(double momentumMaximum READ momentumMaximum CONSTANT)

  public:
    enum Direction { left, right, up, down };
    static constexpr int firstCheckbox = 2;
    static constexpr int lastCheckbox = 5;

    using ProfilePageViewModel::ProfilePageViewModel;

    bool gesturesEnabled() const;
    void setGesturesEnabled(bool on);
    bool holdToPanEnabled() const;
    void setHoldToPanEnabled(bool on);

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

    double holdDelay() const;
    void setHoldDelay(double seconds);
    QString holdDelayText() const;
    static double holdDelayMinimum() { return DeviceProfile::holdToPanDelayRange.min; }
    static double holdDelayMaximum() { return DeviceProfile::holdToPanDelayRange.max; }
    double sensitivity() const;
    void setSensitivity(double value);
    QString sensitivityText() const;
    static double sensitivityMinimum() { return DeviceProfile::panSensitivityRange.min; }
    static double sensitivityMaximum() { return DeviceProfile::panSensitivityRange.max; }
    double momentum() const;
    void setMomentum(double seconds);
    QString momentumText() const;
    static double momentumMinimum() { return DeviceProfile::panInertiaDurationRange.min; }
    static double momentumMaximum() { return DeviceProfile::panInertiaDurationRange.max; }

    // The three pan settings back to their defaults; every other field stays.
    Q_INVOKABLE void restorePanDefaults();

    void appeared() override;

  protected:
    void stateDidChange() override;

  private:
    // Keeps the selection on a gesture button of the profile in force: the first one when it
    // is not, 2 when there is none.
    void synchronizeButton();
    QString buttonLabel(int button, const char* middle) const;

    int selectedButton_ = 2;
    bool showPanTuning_ = false;
};

}  // namespace corvel
