// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "models/ProfileMember.h"
#include "ui/settings/ProfileSetting.h"

namespace corvel {

// A number of the profile in force ("smoothness"): its value, the range it is kept in, and its
// text in the current language ("62%", "1.00×", "180 ms", "2.35×"). A value written is brought
// into the range; one that is not finite stores nothing.
class ProfileNumber : public corvel::ProfileSetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made from the profile's member table")
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum CONSTANT)
    Q_PROPERTY(double maximum READ maximum CONSTANT)
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)

  public:
    // How a value of this number reads.
    using Text = QString (*)(double value, const L10n& l10n);

    ProfileNumber(const ProfileMember<double>& member, Text text, ActiveProfile profile,
                  const L10n& l10n);
    ~ProfileNumber() override;

    double value() const { return profile().*field_; }
    void setValue(double value);
    double minimum() const { return range_.min; }
    double maximum() const { return range_.max; }
    QString valueText() const { return text_(value(), l10n()); }

  Q_SIGNALS:
    void valueChanged();
    void valueTextChanged();

  private:
    double DeviceProfile::*field_;
    DeviceProfile::Range range_;
    Text text_;
};

}  // namespace corvel
