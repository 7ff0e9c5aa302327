// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "models/ProfileMember.h"
#include "ui/ActiveProfile.h"
#include "ui/settings/ProfileChoice.h"
#include "ui/settings/ProfileFlag.h"
#include "ui/settings/ProfileNumber.h"

namespace corvel {

class L10n;

// The settings of the profile in force, made from the profile's member table: one typed setting
// of each member that holds one value, named after it (`smoothness` a ProfileNumber,
// `invertScrollDirection` a ProfileFlag, `scrollPreset` a ProfileChoice, ...). The lists and
// maps of buttons (recorded shortcuts, gesture buttons and their swipe actions) are edited by the
// pages' own operations, one button or one direction at a time, never as one value.
class ProfileSettings {
  public:
    ProfileSettings(ActiveProfile profile, const L10n& l10n);
    ~ProfileSettings();
    ProfileSettings(const ProfileSettings&) = delete;
    ProfileSettings& operator=(const ProfileSettings&) = delete;

#define CORVEL_SETTING_OF_NUMBER(name) std::unique_ptr<ProfileNumber> name;
#define CORVEL_SETTING_OF_FLAG(name) std::unique_ptr<ProfileFlag> name;
#define CORVEL_SETTING_OF_CHOICE(name) std::unique_ptr<ProfileChoice> name;
#define CORVEL_NO_SETTING(name)
    CORVEL_PROFILE_MEMBERS(CORVEL_SETTING_OF_NUMBER, CORVEL_SETTING_OF_FLAG,
                           CORVEL_SETTING_OF_CHOICE, CORVEL_NO_SETTING)
#undef CORVEL_SETTING_OF_NUMBER
#undef CORVEL_SETTING_OF_FLAG
#undef CORVEL_SETTING_OF_CHOICE
#undef CORVEL_NO_SETTING

    // Every setting above, in the table's order.
    const std::vector<ProfileSetting*>& all() const {
        return all_;
    }

    // After every stored change of the state or of the language: each setting whose value or
    // text changed says so.
    void notifyChanges();

  private:
    std::vector<ProfileSetting*> all_;
};

}  // namespace corvel
