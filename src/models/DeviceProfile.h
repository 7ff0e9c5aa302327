// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/ButtonAction.h"
#include "models/ButtonGestureActions.h"
#include "models/MiddleButtonBehavior.h"
#include "models/MouseShortcut.h"
#include "models/ScrollPreset.h"
#include "platform/ProfileDefaults.h"

namespace corvel {

// Every behaviour setting that applies to one mouse. A plain value: copying copies all of it.
struct DeviceProfile {
    struct Range {
        double min;
        double max;
        constexpr double clamp(double v) const { return v < min ? min : (v > max ? max : v); }
    };
    static constexpr Range smoothnessRange{0.15, 1.0};
    static constexpr Range scrollPresetStrengthRange{0.5, 2.0};
    static constexpr Range holdToPanDelayRange{0.08, 0.45};  // seconds
    static constexpr Range panSensitivityRange{1.0, 4.5};
    static constexpr Range panInertiaDurationRange{0.0, 1.0};  // seconds
    static constexpr int firstGestureButton = 2;
    static constexpr int lastGestureButton = 31;

    double smoothness = 0.62;
    bool invertScrollDirection = true;
    ScrollPreset scrollPreset = ScrollPreset::aggressive;
    double scrollPresetStrength = 1.0;
    MiddleButtonBehavior middleButtonBehavior = MiddleButtonBehavior::gestureTrigger;
    ButtonAction button2Action = ButtonAction::systemDefault;
    ButtonAction button3Action = ButtonAction::systemDefault;
    ButtonAction button4Action = ButtonAction::back;
    std::map<int, MouseShortcut> buttonShortcuts;
    ButtonAction button5Action = ButtonAction::forward;
    bool gesturesEnabled = true;
    bool holdToPanEnabled = true;
    double holdToPanDelay = 0.18;  // seconds
    double panSensitivity = 2.35;
    double panInertiaDuration = 0.62;  // seconds
    std::vector<int> gestureButtonNumbers{2};
    std::map<int, ButtonGestureActions> gestureActionsByButton{
        {2, ButtonGestureActions::standardSwipeSet()}};

    // The profile whose fields all hold their defaults.
    static const DeviceProfile& defaults();
    // Those defaults with the platform's own starting points (ProfileDefaults) in place.
    static DeviceProfile defaultsFor(const ProfileDefaults& platform);

    // The field holding the click action of a remapped button (2...5); null for any other
    // button, which keeps its own click.
    static constexpr ButtonAction DeviceProfile::*actionField(std::int64_t button) {
        switch (button) {
            case 2:
                return &DeviceProfile::button2Action;
            case 3:
                return &DeviceProfile::button3Action;
            case 4:
                return &DeviceProfile::button4Action;
            case 5:
                return &DeviceProfile::button5Action;
            default:
                return nullptr;
        }
    }

    static constexpr bool isGestureButtonNumber(int button) {
        return button >= firstGestureButton && button <= lastGestureButton;
    }

    // Turns a button into a gesture button or back. Disabling keeps the button's actions so
    // enabling it again restores them. Buttons outside 2...31 are ignored.
    void setGestureButtonEnabled(int button, bool enabled);

    // Decoding repairs what is merely out of range (clamping, normalising the gesture
    // buttons), migrates the old profile-level swipe actions and throws SettingsDecodeError
    // for wrong types, unknown texts and incomplete records. `path` names the record in errors.
    static DeviceProfile fromJson(const nlohmann::json& record, const std::string& path = {});
    // All seventeen members, in declaration order.
    nlohmann::ordered_json toJson() const;

    // Keep entries 2...31, drop repeats, sort ascending.
    static std::vector<int> normalizedGestureButtons(const std::vector<int>& buttons);
    // Entries 2...31 kept (also for buttons that are not gesture buttons); every gesture
    // button without an entry gets `fallback`.
    static std::map<int, ButtonGestureActions> normalizedGestureActions(
        const std::map<int, ButtonGestureActions>& loaded, const std::vector<int>& gestureButtons,
        const ButtonGestureActions& fallback);

    bool operator==(const DeviceProfile&) const = default;
};

}  // namespace corvel
