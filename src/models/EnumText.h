// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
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

// The position of a case in declaration order.
template <class E>
constexpr std::size_t caseIndex(E value) {
    for (std::size_t index = 0; index < EnumTraits<E>::table.size(); ++index) {
        if (EnumTraits<E>::table[index].value == value) return index;
    }
    return 0;  // unreachable for a valid enumerator
}

// The case at a position in declaration order; none outside the table.
template <class E>
constexpr std::optional<E> caseAt(long long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= EnumTraits<E>::table.size()) {
        return std::nullopt;
    }
    return EnumTraits<E>::table[static_cast<std::size_t>(index)].value;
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
