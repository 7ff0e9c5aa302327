// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/ApplicationRule.h"
#include "models/DeviceProfile.h"

namespace corvel {

// Profiles by key: a mouse id, or the shared-profile key. Transparent comparison lets the hot
// path look up a profile by string_view without building a string.
using DeviceProfileMap = std::map<std::string, DeviceProfile, std::less<>>;

// The persisted root record of the settings file.
struct AppSettings {
    static constexpr std::string_view sharedProfileKey = "__global";

    bool isEnabled = true;
    bool launchAtLogin = false;
    bool applyToAllNonAppleMice = true;
    DeviceProfileMap deviceProfiles;
    std::optional<std::string> activeDeviceID;
    // What Corvel does for particular applications, one rule per application id, in the order
    // the user added them.
    ApplicationRules applicationRules;
    // Let every event pass while the window in force fills its screen.
    bool pauseInFullScreen = false;

    static const AppSettings& defaults();

    // The three Booleans and "deviceProfiles" are required; "activeDeviceID" may be absent or
    // null; unknown members are ignored. Throws SettingsDecodeError naming the bad member.
    // "applicationRules" and "pauseInFullScreen" are newer and may be absent (files of earlier
    // versions load as they did); a rule that cannot be read is left out rather than failing
    // the file, and so is a second rule for the same application. Each rule left out, or an
    // array that is no array, adds a line to `repairs` (when given) saying what was wrong.
    static AppSettings fromJson(const nlohmann::json& record,
                                std::vector<std::string>* repairs = nullptr);
    // The members in order: "activeDeviceID" only when there is one, "pauseInFullScreen" only
    // when on, "applicationRules" only when there are any.
    nlohmann::ordered_json toJson() const;

    bool operator==(const AppSettings&) const = default;
};

}  // namespace corvel
