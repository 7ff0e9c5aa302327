// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "ui/ActiveProfile.h"
#include "ui/WatchedObject.h"

namespace corvel {

class L10n;

// One member of the profile in force as the interface shows and edits it: the base of the typed
// settings ProfileSettings makes from the profile's member table (ProfileNumber, ProfileFlag,
// ProfileChoice). Each has its value, of its own type, and notifies only when what it shows
// changed. Writing follows the editing convention of ActiveProfile, on every write.
class ProfileSetting : public corvel::WatchedObject {
    Q_OBJECT
    // Known to QML (and its linter) as the base of the settings, never made there.
    QML_ANONYMOUS
    Q_PROPERTY(QString name READ name CONSTANT)

  public:
    ProfileSetting(std::string_view name, ActiveProfile profile, const L10n& l10n);
    ~ProfileSetting() override;

    // The member's name in the settings file ("smoothness").
    QString name() const { return name_; }

  protected:
    const DeviceProfile& profile() const { return profile_.get(); }
    const L10n& l10n() const { return l10n_; }
    // Stores the profile in force with `change` applied, unless it answers that it changed
    // nothing.
    void edit(const std::function<bool(DeviceProfile&)>& change) const { profile_.edit(change); }

  private:
    QString name_;
    ActiveProfile profile_;
    const L10n& l10n_;
};

}  // namespace corvel
