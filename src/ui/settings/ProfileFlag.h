// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "models/ProfileMember.h"
#include "ui/settings/ProfileSetting.h"

namespace corvel {

// A switch of the profile in force ("invertScrollDirection").
class ProfileFlag : public corvel::ProfileSetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made from the profile's member table")
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

  public:
    ProfileFlag(const ProfileMember<bool>& member, ActiveProfile profile, const L10n& l10n);
    ~ProfileFlag() override;

    // Read from the profile in force on each call, with no copy kept here that could go stale.
    bool value() const { return profile().*field_; }
    void setValue(bool on);

  Q_SIGNALS:
    void valueChanged();

  private:
    // Names a member rather than an address, so it holds for whichever DeviceProfile it is applied
    // to.
    bool DeviceProfile::*field_;
};

}  // namespace corvel
