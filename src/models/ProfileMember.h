// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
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

// The profile's seventeen members, in the order of its record, each by the kind of value it
// holds: NUMBER(name), a double kept in its range DeviceProfile::<name>Range; FLAG(name), a bool;
// CHOICE(name), a case of an enumeration; LIST(name), a list or map of buttons. The name is the
// member's name in the settings file and its field in DeviceProfile. The table below is made
// from this one list, and so are the interface's typed settings (ui/settings/ProfileSettings.h),
// which is why it is a macro: the interface's property declarations cannot be made from a tuple.
#define CORVEL_PROFILE_MEMBERS(NUMBER, FLAG, CHOICE, LIST) \
    NUMBER(smoothness)                                     \
    FLAG(invertScrollDirection)                            \
    CHOICE(scrollPreset)                                   \
    NUMBER(scrollPresetStrength)                           \
    CHOICE(middleButtonBehavior)                           \
    CHOICE(button2Action)                                  \
    CHOICE(button3Action)                                  \
    CHOICE(button4Action)                                  \
    LIST(buttonShortcuts)                                  \
    CHOICE(button5Action)                                  \
    FLAG(gesturesEnabled)                                  \
    FLAG(holdToPanEnabled)                                 \
    NUMBER(holdToPanDelay)                                 \
    NUMBER(panSensitivity)                                 \
    NUMBER(panInertiaDuration)                             \
    LIST(gestureButtonNumbers)                             \
    LIST(gestureActionsByButton)

// The same members as a table: encoding, decoding and clamping read it.
#define CORVEL_PROFILE_NUMBER_ENTRY(name) \
    ProfileMember<double>{#name, &DeviceProfile::name, DeviceProfile::name##Range},
#define CORVEL_PROFILE_VALUE_ENTRY(name) \
    ProfileMember<decltype(DeviceProfile::name)>{#name, &DeviceProfile::name},
inline constexpr std::tuple profileMembers{
    CORVEL_PROFILE_MEMBERS(CORVEL_PROFILE_NUMBER_ENTRY, CORVEL_PROFILE_VALUE_ENTRY,
                           CORVEL_PROFILE_VALUE_ENTRY, CORVEL_PROFILE_VALUE_ENTRY)};
#undef CORVEL_PROFILE_NUMBER_ENTRY
#undef CORVEL_PROFILE_VALUE_ENTRY

static_assert(std::tuple_size_v<decltype(profileMembers)> == 17);

// Each member is of the kind the list says.
#define CORVEL_PROFILE_IS_NUMBER(name) \
    static_assert(std::is_same_v<decltype(DeviceProfile::name), double>, #name);
#define CORVEL_PROFILE_IS_FLAG(name) \
    static_assert(std::is_same_v<decltype(DeviceProfile::name), bool>, #name);
#define CORVEL_PROFILE_IS_CHOICE(name) \
    static_assert(std::is_enum_v<decltype(DeviceProfile::name)>, #name);
#define CORVEL_PROFILE_IS_LIST(name)                                      \
    static_assert(!std::is_arithmetic_v<decltype(DeviceProfile::name)> && \
                      !std::is_enum_v<decltype(DeviceProfile::name)>,     \
                  #name);
CORVEL_PROFILE_MEMBERS(CORVEL_PROFILE_IS_NUMBER, CORVEL_PROFILE_IS_FLAG, CORVEL_PROFILE_IS_CHOICE,
                       CORVEL_PROFILE_IS_LIST)
#undef CORVEL_PROFILE_IS_NUMBER
#undef CORVEL_PROFILE_IS_FLAG
#undef CORVEL_PROFILE_IS_CHOICE
#undef CORVEL_PROFILE_IS_LIST

}  // namespace corvel
