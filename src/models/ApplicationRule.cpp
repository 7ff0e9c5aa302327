// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ApplicationRule.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "models/SettingsJson.h"

namespace corvel {

namespace sj = settings_json;

// The id is read first because it also supplies the name when "name" is absent. Each optional
// member replaces its initial value only when present, so a record holding nothing but an id
// yields a rule with its own settings and an empty icon.
ApplicationRule ApplicationRule::fromJson(const nlohmann::json& record, const std::string& path) {
    sj::requireObject(record, path);
    ApplicationRule rule;
    rule.id = sj::readString(sj::requiredMember(record, "id", path), sj::member(path, "id"));
    // An empty id would match every window that names nothing.
    if (rule.id.empty()) throw SettingsDecodeError(sj::member(path, "id"), "the id is empty");
    rule.name = rule.id;
    if (const auto* name = sj::optionalMember(record, "name"))
        rule.name = sj::readString(*name, sj::member(path, "name"));
    if (const auto* icon = sj::optionalMember(record, "icon"))
        rule.icon = sj::readString(*icon, sj::member(path, "icon"));
    if (const auto* mode = sj::optionalMember(record, "mode"))
        rule.mode = sj::readEnum<ApplicationMode>(*mode, sj::member(path, "mode"));
    // Without this member the rule keeps DeviceProfile::defaults(), not the platform's starting
    // profile that defaultsFor builds.
    if (const auto* profile = sj::optionalMember(record, "profile"))
        rule.profile = DeviceProfile::fromJson(*profile, sj::member(path, "profile"));
    return rule;
}

nlohmann::ordered_json ApplicationRule::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = id;
    out["name"] = name;
    out["icon"] = icon;
    out["mode"] = std::string(storedText(mode));
    out["profile"] = profile.toJson();
    return out;
}

// Scans in order, so with duplicate ids the first rule wins. The result points into `rules`:
// adding, removing or reassigning rules can leave it dangling, so look it up again after a change.
const ApplicationRule* findRule(const ApplicationRules& rules, std::string_view id) {
    const auto it = std::find_if(rules.begin(), rules.end(),
                                 [id](const ApplicationRule& rule) { return rule.id == id; });
    return it == rules.end() ? nullptr : &*it;
}

}  // namespace corvel
