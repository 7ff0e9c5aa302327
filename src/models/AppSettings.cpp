#include "models/AppSettings.h"

#include <nlohmann/json.hpp>

#include "models/SettingsJson.h"

namespace corvel {

namespace sj = settings_json;

const AppSettings& AppSettings::defaults() {
    static const AppSettings settings{};
    return settings;
}

AppSettings AppSettings::fromJson(const nlohmann::json& record) {
    sj::requireObject(record, "settings");
    AppSettings settings;
    settings.isEnabled = sj::readBool(sj::requiredMember(record, "isEnabled", ""), "isEnabled");
    settings.launchAtLogin =
        sj::readBool(sj::requiredMember(record, "launchAtLogin", ""), "launchAtLogin");
    settings.applyToAllNonAppleMice = sj::readBool(
        sj::requiredMember(record, "applyToAllNonAppleMice", ""), "applyToAllNonAppleMice");
    const auto& profiles =
        sj::requireObject(sj::requiredMember(record, "deviceProfiles", ""), "deviceProfiles");
    for (const auto& [key, value] : profiles.items()) {
        settings.deviceProfiles.emplace(
            key, DeviceProfile::fromJson(value, sj::entry("deviceProfiles", key)));
    }
    if (const auto* active = sj::optionalMember(record, "activeDeviceID")) {
        settings.activeDeviceID = sj::readString(*active, "activeDeviceID");
    }
    return settings;
}

nlohmann::ordered_json AppSettings::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["isEnabled"] = isEnabled;
    out["launchAtLogin"] = launchAtLogin;
    out["applyToAllNonAppleMice"] = applyToAllNonAppleMice;
    auto& profiles = out["deviceProfiles"] = nlohmann::ordered_json::object();
    for (const auto& [key, profile] : deviceProfiles)
        profiles[key] = profile.toJson();
    if (activeDeviceID) out["activeDeviceID"] = *activeDeviceID;
    return out;
}

}  // namespace corvel
