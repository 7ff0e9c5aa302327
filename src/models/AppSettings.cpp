// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/AppSettings.h"

#include <nlohmann/json.hpp>

#include "models/SettingsJson.h"

namespace corvel {

namespace sj = settings_json;

const AppSettings& AppSettings::defaults() {
    static const AppSettings settings{};
    return settings;
}

namespace {

// Rules are read one by one: a rule that cannot be read costs only itself.
ApplicationRules readRules(const nlohmann::json& record, std::vector<std::string>* repairs) {
    ApplicationRules rules;
    const auto* list = sj::optionalMember(record, "applicationRules");
    if (list == nullptr) return rules;
    const auto note = [repairs](std::string line) {
        if (repairs) repairs->push_back(std::move(line));
    };
    if (!list->is_array()) {
        note(
            "Dropped the application rules from the settings: applicationRules: expected an "
            "array, found " +
            sj::describe(*list));
        return rules;
    }
    for (std::size_t index = 0; index < list->size(); ++index) {
        const std::string path = "applicationRules[" + std::to_string(index) + "]";
        try {
            ApplicationRule rule = ApplicationRule::fromJson((*list)[index], path);
            if (findRule(rules, rule.id) != nullptr) {
                note("Dropped an application rule from the settings: " + path +
                     ": a second rule for \"" + rule.id + "\"");
                continue;
            }
            rules.push_back(std::move(rule));
        } catch (const SettingsDecodeError& e) {
            note(std::string("Dropped an application rule from the settings: ") + e.what());
        }
    }
    return rules;
}

}  // namespace

AppSettings AppSettings::fromJson(const nlohmann::json& record, std::vector<std::string>* repairs) {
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
    if (const auto* pause = sj::optionalMember(record, "pauseInFullScreen"))
        settings.pauseInFullScreen = sj::readBool(*pause, "pauseInFullScreen");
    settings.applicationRules = readRules(record, repairs);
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
    // The newer members only when they say something, so the file of someone who uses neither
    // stays what it always was.
    if (pauseInFullScreen) out["pauseInFullScreen"] = true;
    if (!applicationRules.empty()) {
        auto& rules = out["applicationRules"] = nlohmann::ordered_json::array();
        for (const ApplicationRule& rule : applicationRules)
            rules.push_back(rule.toJson());
    }
    return out;
}

}  // namespace corvel
