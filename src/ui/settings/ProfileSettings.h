#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "ui/ActiveProfile.h"
#include "ui/settings/ProfileSetting.h"

namespace corvel {

class L10n;

// The settings of the profile in force, made from the profile's member table: one
// ProfileSetting of each member that holds one value (a number, a flag or a choice). The lists
// and maps of buttons (recorded shortcuts, gesture buttons and their swipe actions) are edited
// by the pages' own operations, one button or one direction at a time, never as one value.
class ProfileSettings {
  public:
    ProfileSettings(ActiveProfile profile, const L10n& l10n);
    ~ProfileSettings();
    ProfileSettings(const ProfileSettings&) = delete;
    ProfileSettings& operator=(const ProfileSettings&) = delete;

    // The setting of the member of that name ("smoothness"); null for any other name.
    ProfileSetting* find(std::string_view name) const;
    const std::vector<std::unique_ptr<ProfileSetting>>& all() const { return settings_; }

    // After every stored change of the state or of the language: each setting whose value or
    // text changed says so.
    void notifyChanges();

  private:
    std::vector<std::unique_ptr<ProfileSetting>> settings_;
};

}  // namespace corvel
