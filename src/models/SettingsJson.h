// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "models/EnumText.h"
#include "models/SettingsDecodeError.h"

namespace corvel::settings_json {

// Readers shared by the settings records: each checks the JSON type and throws
// SettingsDecodeError naming the member's path and the problem.

inline std::string describe(const nlohmann::json& value) {
    if (value.is_number_integer()) return "an integer";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a Boolean";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "null";
}

[[noreturn]] inline void wrongType(const std::string& path, const char* expected,
                                   const nlohmann::json& value) {
    throw SettingsDecodeError(path,
                              std::string("expected ") + expected + ", found " + describe(value));
}

inline std::string member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

inline std::string entry(const std::string& path, std::string_view key) {
    return path + "[\"" + std::string(key) + "\"]";
}

inline bool readBool(const nlohmann::json& value, const std::string& path) {
    if (!value.is_boolean()) wrongType(path, "true or false", value);
    return value.get<bool>();
}

inline double readNumber(const nlohmann::json& value, const std::string& path) {
    if (!value.is_number()) wrongType(path, "a number", value);
    return value.get<double>();
}

inline std::string readString(const nlohmann::json& value, const std::string& path) {
    if (!value.is_string()) wrongType(path, "a string", value);
    return value.get<std::string>();
}

// An integer; a number with a zero fraction (4.0) reads as that integer.
inline std::int64_t readInteger(const nlohmann::json& value, const std::string& path) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw SettingsDecodeError(path, "integer " + std::to_string(u) + " is too large");
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // A whole number written with a fraction or an exponent. Range first: converting a
        // double outside int64 is undefined; beyond it the value saturates, which every caller
        // then treats as out of range.
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::floor(d)) {
            if (d < -0x1p63) return std::numeric_limits<std::int64_t>::min();
            if (d >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
            return static_cast<std::int64_t>(d);
        }
    }
    wrongType(path, "an integer", value);
}

inline const nlohmann::json& requireObject(const nlohmann::json& value, const std::string& path) {
    if (!value.is_object()) wrongType(path, "an object", value);
    return value;
}

// A member that is absent or null counts as absent.
inline const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

inline const nlohmann::json& requiredMember(const nlohmann::json& object, std::string_view name,
                                            const std::string& path) {
    const auto* found = optionalMember(object, name);
    if (found == nullptr)
        throw SettingsDecodeError(member(path, name), "required member is missing");
    return *found;
}

template <class E>
E readEnum(const nlohmann::json& value, const std::string& path) {
    const std::string text = readString(value, path);
    if (auto parsed = fromStoredText<E>(text)) return *parsed;
    throw SettingsDecodeError(
        path, "\"" + text + "\" is not a " + std::string(EnumTraits<E>::name) + " value");
}

// Member names of the per-button maps are decimal integers ("4", "-1", "+3", "0004"). None when
// the number does not fit a button number at all (int).
inline std::optional<int> readButtonKey(const std::string& key, const std::string& path) {
    std::string_view digits(key);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || digits.front() == '+' || end != digits.data() + digits.size() ||
        error == std::errc::invalid_argument) {
        throw SettingsDecodeError(entry(path, key), "member name is not a button number");
    }
    if (error == std::errc::result_out_of_range || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

}  // namespace corvel::settings_json
