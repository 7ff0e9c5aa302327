// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gestures/GestureLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/Log.h"

namespace corvel {

namespace {

// Room for the longest prefix with a display name or a 64-bit number.
using LineBuffer = std::array<char, 160>;

// Copies as much of `text` as fits after `used` characters; returns the new length.
std::size_t appendTo(LineBuffer& buffer, std::size_t used, std::string_view text) {
    const std::size_t size = std::min(text.size(), buffer.size() - used);
    std::memcpy(buffer.data() + used, text.data(), size);
    return used + size;
}

}  // namespace

void GestureLog::line(std::string_view prefix, std::string_view text) {
    LineBuffer buffer;
    const std::size_t size = appendTo(buffer, appendTo(buffer, 0, prefix), text);
    Log::line(std::string_view(buffer.data(), size));
}

void GestureLog::line(std::string_view prefix, std::int64_t number) {
    LineBuffer buffer;
    const std::size_t used = appendTo(buffer, 0, prefix);
    const auto [end, error] =
        std::to_chars(buffer.data() + used, buffer.data() + buffer.size(), number);
    const std::size_t size =
        error == std::errc{} ? static_cast<std::size_t>(end - buffer.data()) : used;
    Log::line(std::string_view(buffer.data(), size));
}

}  // namespace corvel
