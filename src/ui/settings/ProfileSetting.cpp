#include "ui/settings/ProfileSetting.h"

#include <QQmlEngine>

#include "ui/QtText.h"

namespace corvel {

ProfileSetting::ProfileSetting(std::string_view name, std::optional<DeviceProfile::Range> range,
                               std::unique_ptr<const Member> member, ActiveProfile profile,
                               const L10n& l10n)
    : name_(qstring(name)),
      range_(range),
      member_(std::move(member)),
      profile_(std::move(profile)),
      l10n_(l10n) {
    // Handed to QML by a call: it must not become the script engine's to collect.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ProfileSetting::~ProfileSetting() = default;

QVariant ProfileSetting::value() const {
    return member_->read(profile_.get());
}

void ProfileSetting::setValue(const QVariant& value) {
    profile_.edit([this, &value](DeviceProfile& p) { return member_->write(p, value); });
}

QString ProfileSetting::valueText() const {
    return member_->text(profile_.get(), l10n_);
}

}  // namespace corvel
