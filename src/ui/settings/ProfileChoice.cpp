// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfileChoice.h"

#include "core/localization/L10n.h"
#include "ui/QtText.h"

namespace corvel {

// Translates between the index and text QML sees and an enumeration member of the profile, leaving
// the enumeration's type to cases_.
ProfileChoice::ProfileChoice(std::string_view name, std::unique_ptr<const Cases> cases,
                             ActiveProfile profile, const L10n& l10n)
    : ProfileSetting(name, std::move(profile), l10n), cases_(std::move(cases)) {}

ProfileChoice::~ProfileChoice() = default;

void ProfileChoice::setValue(int index) {
    // choose's answer is passed on to edit, so an index it refuses leaves the stored profile
    // alone.
    edit([this, index](DeviceProfile& profile) { return cases_->choose(profile, index); });
}

QString ProfileChoice::valueText() const {
    const std::string_view display = cases_->display(profile());
    return display.empty() ? QString() : qstring(l10n().text(display));
}

}  // namespace corvel
