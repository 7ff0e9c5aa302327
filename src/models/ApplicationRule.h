// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/DeviceProfile.h"
#include "models/EnumText.h"

namespace corvel {

// What Corvel does for one application: nothing at all (every event passes, as when the service
// is switched off, for that application only), or its own settings.
enum class ApplicationMode { off, ownSettings };

template <>
struct EnumTraits<ApplicationMode> {
    static constexpr std::string_view name = "ApplicationMode";
    static constexpr std::array<EnumText<ApplicationMode>, 2> table{{
        {ApplicationMode::off, "Off", "Off"},
        {ApplicationMode::ownSettings, "Own Settings", "Own settings"},
    }};
};

// One application's rule. Its profile is kept while the rule is off, so turning the rule back
// to its own settings finds them as they were.
struct ApplicationRule {
    // The application's id as the desktop names it (TrackedApplication::id): a desktop entry's
    // id, else the window's raw class or app id. Never empty.
    std::string id;
    // The desktop entry's name and icon when the rule was made, for showing it; the name is
    // the id when nothing better was known.
    std::string name;
    std::string icon;
    ApplicationMode mode = ApplicationMode::ownSettings;
    DeviceProfile profile = DeviceProfile::defaults();

    bool hasOwnSettings() const { return mode == ApplicationMode::ownSettings; }

    // "id" (a non-empty string) is required; "name" and "icon" (strings) may be absent, and
    // "mode" and "profile" take their defaults when absent; unknown members are ignored. Throws
    // SettingsDecodeError naming the bad member.
    static ApplicationRule fromJson(const nlohmann::json& record, const std::string& path);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ApplicationRule&) const = default;
};

using ApplicationRules = std::vector<ApplicationRule>;

// The rule for `id`, or null.
const ApplicationRule* findRule(const ApplicationRules& rules, std::string_view id);

}  // namespace corvel
