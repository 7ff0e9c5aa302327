#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "models/DeviceProfile.h"
#include "ui/ActiveProfile.h"
#include "ui/WatchedObject.h"

namespace corvel {

class L10n;

// One member of the profile in force as the interface shows and edits it (ProfileSettings
// makes one of each member that holds one value): its value (a number, a flag, or the index of
// a choice in declaration order), the range a number is kept in, and its value text in the
// current language ("62%", "1.00×", "180 ms", a choice's name; empty for a flag). The value
// and the text each notify only when they changed. Writing follows the editing convention of
// ActiveProfile, on every write: a number is brought into its range; a number that is not
// finite, or a value of another kind, changes nothing.
class ProfileSetting : public corvel::WatchedObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made from the profile's member table")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum CONSTANT)
    Q_PROPERTY(double maximum READ maximum CONSTANT)
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueTextChanged)

  public:
    // How a setting reaches its member of the profile.
    class Member {
      public:
        virtual ~Member() = default;
        virtual QVariant read(const DeviceProfile& profile) const = 0;
        // False, with the profile unchanged, for a value this member cannot hold.
        virtual bool write(DeviceProfile& profile, const QVariant& value) const = 0;
        virtual QString text(const DeviceProfile& profile, const L10n& l10n) const = 0;
    };

    ProfileSetting(std::string_view name, std::optional<DeviceProfile::Range> range,
                   std::unique_ptr<const Member> member, ActiveProfile profile, const L10n& l10n);
    ~ProfileSetting() override;

    QString name() const { return name_; }
    QVariant value() const;
    void setValue(const QVariant& value);
    // The range of a number; 0 for the other kinds.
    double minimum() const { return range_ ? range_->min : 0.0; }
    double maximum() const { return range_ ? range_->max : 0.0; }
    QString valueText() const;

  Q_SIGNALS:
    void valueChanged();
    void valueTextChanged();

  private:
    QString name_;
    std::optional<DeviceProfile::Range> range_;
    std::unique_ptr<const Member> member_;
    ActiveProfile profile_;
    const L10n& l10n_;
};

}  // namespace corvel
