// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/DeviceProfile.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "models/ProfileMember.h"
#include "models/SettingsJson.h"

namespace corvel {

namespace sj = settings_json;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

// ---- Value codecs, one per member type -------------------------------------------------

ordered_json encode(double v) {
    return v;
}
ordered_json encode(bool v) {
    return v;
}
template <class E>
requires std::is_enum_v<E> ordered_json encode(E v) {
    return std::string(storedText(v));
}
ordered_json encode(const MouseShortcut& s) {
    ordered_json out = ordered_json::object();
    out["keyCode"] = s.keyCode;
    out["modifiers"] = s.modifiers;
    out["label"] = s.label;
    return out;
}
ordered_json encode(const ButtonGestureActions& a) {
    ordered_json out = ordered_json::object();
    out["swipeLeftAction"] = encode(a.swipeLeftAction);
    out["swipeRightAction"] = encode(a.swipeRightAction);
    out["swipeUpAction"] = encode(a.swipeUpAction);
    out["swipeDownAction"] = encode(a.swipeDownAction);
    return out;
}
ordered_json encode(const std::vector<int>& v) {
    return v;
}
template <class V>
ordered_json encode(const std::map<int, V>& m) {
    ordered_json out = ordered_json::object();
    for (const auto& [button, value] : m)
        out[std::to_string(button)] = encode(value);
    return out;
}

template <class T>
struct Decoder;

template <>
struct Decoder<double> {
    static double read(const json& v, const std::string& path) { return sj::readNumber(v, path); }
};
template <>
struct Decoder<bool> {
    static bool read(const json& v, const std::string& path) { return sj::readBool(v, path); }
};
template <class E>
requires std::is_enum_v<E>
struct Decoder<E> {
    static E read(const json& v, const std::string& path) { return sj::readEnum<E>(v, path); }
};
template <>
struct Decoder<MouseShortcut> {
    static MouseShortcut read(const json& v, const std::string& path) {
        sj::requireObject(v, path);
        const auto keyPath = sj::member(path, "keyCode");
        const auto keyCode = sj::readInteger(sj::requiredMember(v, "keyCode", path), keyPath);
        if (keyCode < 0 || keyCode > 65535) {
            throw SettingsDecodeError(
                keyPath, "key code " + std::to_string(keyCode) + " is outside 0 to 65535");
        }
        const auto modPath = sj::member(path, "modifiers");
        const auto& modValue = sj::requiredMember(v, "modifiers", path);
        std::uint64_t modifiers = 0;
        if (modValue.is_number_unsigned()) {
            modifiers = modValue.get<std::uint64_t>();
        } else {
            const auto signedModifiers = sj::readInteger(modValue, modPath);
            if (signedModifiers < 0) throw SettingsDecodeError(modPath, "modifiers are negative");
            modifiers = static_cast<std::uint64_t>(signedModifiers);
        }
        return {static_cast<std::uint16_t>(keyCode), modifiers,
                sj::readString(sj::requiredMember(v, "label", path), sj::member(path, "label"))};
    }
};
template <>
struct Decoder<ButtonGestureActions> {
    static ButtonGestureActions read(const json& v, const std::string& path) {
        sj::requireObject(v, path);
        const auto action = [&](const char* name) {
            return sj::readEnum<GestureAction>(sj::requiredMember(v, name, path),
                                               sj::member(path, name));
        };
        return {action("swipeLeftAction"), action("swipeRightAction"), action("swipeUpAction"),
                action("swipeDownAction")};
    }
};
template <>
struct Decoder<std::vector<int>> {
    static std::vector<int> read(const json& v, const std::string& path) {
        if (!v.is_array()) sj::wrongType(path, "an array of integers", v);
        std::vector<int> out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto n = sj::readInteger(v[i], path + "[" + std::to_string(i) + "]");
            // Anything outside int is no button; normalising drops it like any out-of-range one.
            out.push_back(n < -1 || n > 1'000'000 ? -1 : static_cast<int>(n));
        }
        return out;
    }
};
template <class V>
struct Decoder<std::map<int, V>> {
    static std::map<int, V> read(const json& v, const std::string& path) {
        sj::requireObject(v, path);
        std::map<int, V> out;
        for (const auto& [key, value] : v.items()) {
            V decoded = Decoder<V>::read(value, sj::entry(path, key));
            if (const auto button = sj::readButtonKey(key, path)) {
                out[*button] = std::move(decoded);
            } else if constexpr (std::is_same_v<V, MouseShortcut>) {
                // Shortcuts keep every key, so one that cannot be held is an error...
                throw SettingsDecodeError(sj::entry(path, key), "button number is out of range");
            }
            // ...while per-button actions keep only buttons 2 to 31 anyway.
        }
        return out;
    }
};

template <class T>
void decodeMember(const ProfileMember<T>& m, const json& record, const std::string& path,
                  DeviceProfile& profile) {
    const json* value = sj::optionalMember(record, m.name);
    if (value == nullptr) return;  // absent or null: the default stays
    T decoded = Decoder<T>::read(*value, sj::member(path, m.name));
    if constexpr (std::is_same_v<T, double>) {
        if (m.range) decoded = m.range->clamp(decoded);
    }
    profile.*(m.field) = std::move(decoded);
}

// The swipe actions that old records kept on the profile itself.
ButtonGestureActions legacySwipeSet(const json& record, const std::string& path) {
    ButtonGestureActions set = ButtonGestureActions::standardSwipeSet();
    const auto read = [&](const char* name, GestureAction& target) {
        if (const json* v = sj::optionalMember(record, name)) {
            target = sj::readEnum<GestureAction>(*v, sj::member(path, name));
        }
    };
    read("swipeLeftAction", set.swipeLeftAction);
    read("swipeRightAction", set.swipeRightAction);
    read("swipeUpAction", set.swipeUpAction);
    read("swipeDownAction", set.swipeDownAction);
    return set;
}

}  // namespace

const DeviceProfile& DeviceProfile::defaults() {
    static const DeviceProfile profile{};
    return profile;
}

DeviceProfile DeviceProfile::defaultsFor(const ProfileDefaults& platform) {
    DeviceProfile profile;
    profile.invertScrollDirection = platform.invertScrollDirection;
    if (platform.button4KeepsItsClick) profile.button4Action = ButtonAction::systemDefault;
    return profile;
}

void DeviceProfile::setGestureButtonEnabled(int button, bool enabled) {
    if (!isGestureButtonNumber(button)) return;
    if (enabled) {
        if (std::find(gestureButtonNumbers.begin(), gestureButtonNumbers.end(), button) ==
            gestureButtonNumbers.end()) {
            gestureButtonNumbers.push_back(button);
            std::sort(gestureButtonNumbers.begin(), gestureButtonNumbers.end());
        }
        gestureActionsByButton.try_emplace(button, ButtonGestureActions::standardSwipeSet());
    } else {
        std::erase(gestureButtonNumbers, button);
    }
}

std::vector<int> DeviceProfile::normalizedGestureButtons(const std::vector<int>& buttons) {
    std::vector<int> out;
    std::copy_if(buttons.begin(), buttons.end(), std::back_inserter(out), isGestureButtonNumber);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::map<int, ButtonGestureActions> DeviceProfile::normalizedGestureActions(
    const std::map<int, ButtonGestureActions>& loaded, const std::vector<int>& gestureButtons,
    const ButtonGestureActions& fallback) {
    std::map<int, ButtonGestureActions> out;
    for (const auto& [button, actions] : loaded) {
        if (isGestureButtonNumber(button)) out.emplace(button, actions);
    }
    for (int button : gestureButtons)
        out.try_emplace(button, fallback);
    return out;
}

DeviceProfile DeviceProfile::fromJson(const json& record, const std::string& path) {
    sj::requireObject(record, path);
    DeviceProfile profile;
    std::apply([&](const auto&... m) { (decodeMember(m, record, path, profile), ...); },
               profileMembers);

    const ButtonGestureActions fallback = legacySwipeSet(record, path);
    profile.gestureButtonNumbers = normalizedGestureButtons(profile.gestureButtonNumbers);
    const json* actions = sj::optionalMember(record, "gestureActionsByButton");
    if (actions != nullptr && !actions->empty()) {
        profile.gestureActionsByButton = normalizedGestureActions(
            profile.gestureActionsByButton, profile.gestureButtonNumbers, fallback);
    } else {
        profile.gestureActionsByButton.clear();
        for (int button : profile.gestureButtonNumbers) {
            profile.gestureActionsByButton.emplace(button, fallback);
        }
    }
    return profile;
}

ordered_json DeviceProfile::toJson() const {
    ordered_json out = ordered_json::object();
    std::apply(
        [&](const auto&... m) { ((out[std::string(m.name)] = encode(this->*(m.field))), ...); },
        profileMembers);
    return out;
}

}  // namespace corvel
