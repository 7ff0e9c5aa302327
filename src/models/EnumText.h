#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvel {

// One row of an enumeration's text table: the text stored in files, the English display text
// (a localisation key) and an optional description key.
template <class E>
struct EnumText {
    E value;
    std::string_view stored;
    std::string_view display;
    std::string_view detail = {};
};

// Each settings enumeration specialises this with `name` and its `table` (cases in order).
template <class E>
struct EnumTraits;

template <class E>
constexpr const auto& allCases() {
    return EnumTraits<E>::table;
}

template <class E>
constexpr const EnumText<E>& enumText(E value) {
    for (const auto& row : EnumTraits<E>::table) {
        if (row.value == value) return row;
    }
    return EnumTraits<E>::table.front();  // unreachable for a valid enumerator
}

template <class E>
constexpr std::string_view storedText(E value) {
    return enumText(value).stored;
}

// Exact comparison: "balanced" is not "Balanced".
template <class E>
constexpr std::optional<E> fromStoredText(std::string_view text) {
    for (const auto& row : EnumTraits<E>::table) {
        if (row.stored == text) return row.value;
    }
    return std::nullopt;
}

}  // namespace corvel
