#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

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

    static const AppSettings& defaults();

    // The three Booleans and "deviceProfiles" are required; "activeDeviceID" may be absent or
    // null; unknown members are ignored. Throws SettingsDecodeError naming the bad member.
    static AppSettings fromJson(const nlohmann::json& record);
    // The five members in order, "activeDeviceID" only when there is one.
    nlohmann::ordered_json toJson() const;

    bool operator==(const AppSettings&) const = default;
};

}  // namespace corvel
