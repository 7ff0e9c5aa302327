#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "models/DeviceProfile.h"

namespace corvel {

// One member of the profile's record: its name in the settings file, the field that holds it
// and, for a number, the range that loading and editing keep it in.
template <class T>
struct ProfileMember {
    using Value = T;

    std::string_view name;
    T DeviceProfile::*field;
    std::optional<DeviceProfile::Range> range = std::nullopt;
};

// The profile's seventeen members, in the order of its record. Encoding, decoding and clamping
// read this one table, and the interface makes its settings from it.
inline constexpr auto profileMembers = std::make_tuple(
    ProfileMember<double>{"smoothness", &DeviceProfile::smoothness, DeviceProfile::smoothnessRange},
    ProfileMember<bool>{"invertScrollDirection", &DeviceProfile::invertScrollDirection},
    ProfileMember<ScrollPreset>{"scrollPreset", &DeviceProfile::scrollPreset},
    ProfileMember<double>{"scrollPresetStrength", &DeviceProfile::scrollPresetStrength,
                          DeviceProfile::scrollPresetStrengthRange},
    ProfileMember<MiddleButtonBehavior>{"middleButtonBehavior",
                                        &DeviceProfile::middleButtonBehavior},
    ProfileMember<ButtonAction>{"button2Action", &DeviceProfile::button2Action},
    ProfileMember<ButtonAction>{"button3Action", &DeviceProfile::button3Action},
    ProfileMember<ButtonAction>{"button4Action", &DeviceProfile::button4Action},
    ProfileMember<std::map<int, MouseShortcut>>{"buttonShortcuts", &DeviceProfile::buttonShortcuts},
    ProfileMember<ButtonAction>{"button5Action", &DeviceProfile::button5Action},
    ProfileMember<bool>{"gesturesEnabled", &DeviceProfile::gesturesEnabled},
    ProfileMember<bool>{"holdToPanEnabled", &DeviceProfile::holdToPanEnabled},
    ProfileMember<double>{"holdToPanDelay", &DeviceProfile::holdToPanDelay,
                          DeviceProfile::holdToPanDelayRange},
    ProfileMember<double>{"panSensitivity", &DeviceProfile::panSensitivity,
                          DeviceProfile::panSensitivityRange},
    ProfileMember<double>{"panInertiaDuration", &DeviceProfile::panInertiaDuration,
                          DeviceProfile::panInertiaDurationRange},
    ProfileMember<std::vector<int>>{"gestureButtonNumbers", &DeviceProfile::gestureButtonNumbers},
    ProfileMember<std::map<int, ButtonGestureActions>>{"gestureActionsByButton",
                                                       &DeviceProfile::gestureActionsByButton});

}  // namespace corvel
