// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfileNumber.h"

#include <cmath>
#include <limits>

namespace corvel {

// Keeps one number of the profile within its range on every write, with the range copied from the
// member's entry at construction.
ProfileNumber::ProfileNumber(const ProfileMember<double>& member, Text text, ActiveProfile profile,
                             const L10n& l10n)
    : ProfileSetting(member.name, std::move(profile), l10n),
      field_(member.field),
      // The member table gives every number its range.
      range_(member.range.value_or(DeviceProfile::Range{-std::numeric_limits<double>::max(),
                                                        std::numeric_limits<double>::max()})),
      text_(text) {}

ProfileNumber::~ProfileNumber() = default;

void ProfileNumber::setValue(double value) {
    edit([this, value](DeviceProfile& profile) {
        // Refused before the clamp: NaN compares false with any limit, and an infinity would
        // otherwise be stored as the range's end.
        if (!std::isfinite(value)) return false;
        profile.*field_ = range_.clamp(value);
        return true;
    });
}

}  // namespace corvel
