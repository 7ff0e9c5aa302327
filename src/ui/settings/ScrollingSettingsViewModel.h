#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The Scrolling page: the feel presets, scroll distance and smoothness, the wheel direction,
// "Restore defaults", and the texts of the test area below them.
// The base is named with its namespace so the QML tooling finds the banner's properties.
class ScrollingSettingsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    // One entry per preset, in order: name, detail, symbol, selected.
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY changed)
    Q_PROPERTY(QString strengthText READ strengthText NOTIFY changed)
    Q_PROPERTY(double strengthMinimum READ strengthMinimum CONSTANT)
    Q_PROPERTY(double strengthMaximum READ strengthMaximum CONSTANT)
    Q_PROPERTY(double smoothness READ smoothness WRITE setSmoothness NOTIFY changed)
    Q_PROPERTY(QString smoothnessText READ smoothnessText NOTIFY changed)
    Q_PROPERTY(double smoothnessMinimum READ smoothnessMinimum CONSTANT)
    Q_PROPERTY(double smoothnessMaximum READ smoothnessMaximum CONSTANT)
    Q_PROPERTY(bool invertScrollDirection READ invertScrollDirection WRITE setInvertScrollDirection
                   NOTIFY changed)
    // Under the test list while the tap is not running; empty while it runs.
    Q_PROPERTY(QString testNotice READ testNotice NOTIFY changed)
    // The test list's rows: number ("01") and text.
    Q_PROPERTY(QVariantList testRows READ testRows NOTIFY changed)

  public:
    static constexpr int testRowCount = 24;

    using ProfilePageViewModel::ProfilePageViewModel;

    QVariantList presets() const;

    double strength() const;
    void setStrength(double value);
    QString strengthText() const;
    static double strengthMinimum() { return DeviceProfile::scrollPresetStrengthRange.min; }
    static double strengthMaximum() { return DeviceProfile::scrollPresetStrengthRange.max; }

    double smoothness() const;
    void setSmoothness(double value);
    QString smoothnessText() const;
    static double smoothnessMinimum() { return DeviceProfile::smoothnessRange.min; }
    static double smoothnessMaximum() { return DeviceProfile::smoothnessRange.max; }

    bool invertScrollDirection() const;
    void setInvertScrollDirection(bool on);

    // The scroll fields back to their defaults; every other field stays.
    Q_INVOKABLE void restoreDefaults();

    QString testNotice() const;
    QVariantList testRows() const;
};

}  // namespace corvel
