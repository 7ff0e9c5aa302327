// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfileFlag.h"

namespace corvel {

// Writes one boolean member through a member pointer; the edit answers true even when the flag
// already had that value.
ProfileFlag::ProfileFlag(const ProfileMember<bool>& member, ActiveProfile profile, const L10n& l10n)
    : ProfileSetting(member.name, std::move(profile), l10n), field_(member.field) {}

ProfileFlag::~ProfileFlag() = default;

void ProfileFlag::setValue(bool on) {
    edit([this, on](DeviceProfile& profile) {
        profile.*field_ = on;
        return true;
    });
}

}  // namespace corvel
