// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

// The log lines of holds and gestures, put together on the stack: a press, a decision or an
// action must not touch the heap for its line.
struct GestureLog {
    // `prefix` followed by `text`.
    static void line(std::string_view prefix, std::string_view text);
    // `prefix` followed by `number` in decimal.
    static void line(std::string_view prefix, std::int64_t number);
};

}  // namespace corvel
