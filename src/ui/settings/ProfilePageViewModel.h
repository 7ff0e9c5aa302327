#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "core/localization/FormatArg.h"
#include "models/DeviceProfile.h"
#include "ui/ViewModel.h"

namespace corvel {

// The base of the pages that edit the profile in force (Scrolling, Gestures, Buttons): the
// banner that names that profile, and the moments the page is shown and goes away, where a
// page resets what it keeps only while shown.
class ProfilePageViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString profileTargetName READ profileTargetName NOTIFY changed)
    Q_PROPERTY(bool sharedProfile READ sharedProfile NOTIFY changed)

  public:
    using ViewModel::ViewModel;

    QString profileTargetName() const;
    bool sharedProfile() const;

    Q_INVOKABLE virtual void appeared() {}
    Q_INVOKABLE virtual void disappeared() {}
    // The scroll preset at `index` in declaration order; other indexes do nothing.
    Q_INVOKABLE void selectPreset(int index);

    // The symbol of each scroll preset, in declaration order.
    static constexpr std::array<std::string_view, 3> presetSymbols{"scope", "slider.horizontal.3",
                                                                   "water.waves"};

    // A fraction as a whole percentage, cut (not rounded) and followed by "%": 0.657 → "65%".
    static QString percentText(double fraction);

  protected:
    // A copy of the profile in force; the defaults once the state is gone.
    DeviceProfile profile() const;
    QString format(std::string_view key, std::initializer_list<FormatArg> args) const;
    // Stores `value`, brought into `range`, as the field of the profile in force.
    void editClamped(double DeviceProfile::*field, DeviceProfile::Range range, double value);
    // `value` × `scale` cut to a whole number; a product a hair below a whole number in binary
    // (0.29 × 100) still reads as that number.
    static long long truncated(double value, double scale);
};

}  // namespace corvel
