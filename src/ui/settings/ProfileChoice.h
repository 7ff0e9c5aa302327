// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "ui/settings/ProfileSetting.h"

namespace corvel {

// A choice of the profile in force among the cases of an enumeration ("scrollPreset",
// "button4Action"): the chosen case's index in declaration order and its name in the current
// language (empty for an enumeration that is never shown). An index that names no case stores
// nothing.
class ProfileChoice : public corvel::ProfileSetting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made from the profile's member table")
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)

  public:
    // How the choice reaches its member of the profile, whatever the enumeration.
    class Cases {
      public:
        virtual ~Cases() = default;
        virtual int index(const DeviceProfile& profile) const = 0;
        // False, with the profile unchanged, for an index that names no case.
        virtual bool choose(DeviceProfile& profile, int index) const = 0;
        // The English name of the chosen case; empty when the enumeration is never shown.
        virtual std::string_view display(const DeviceProfile& profile) const = 0;
    };

    ProfileChoice(std::string_view name, std::unique_ptr<const Cases> cases, ActiveProfile profile,
                  const L10n& l10n);
    ~ProfileChoice() override;

    int value() const { return cases_->index(profile()); }
    void setValue(int index);
    QString valueText() const;

  Q_SIGNALS:
    void valueChanged();
    void valueTextChanged();

  private:
    std::unique_ptr<const Cases> cases_;
};

}  // namespace corvel
