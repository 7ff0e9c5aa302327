// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvel {

// A signed 16.16 fixed-point number, the form in which events carry their fractional scroll
// deltas. The raw value is kept so that a delta survives a round trip through an event bit for
// bit; conversions to and from double behave as the platform's own accessors do.
struct Fixed16_16 {
    static constexpr double unitsPerOne = 65536.0;

    std::int32_t raw = 0;

    static constexpr Fixed16_16 fromRaw(std::int32_t raw) { return Fixed16_16{raw}; }

    // `whole` shifted left by 16 bits, saturating at the ends of the range (±32768).
    static constexpr Fixed16_16 fromWhole(std::int64_t whole) {
        constexpr std::int64_t maxWhole = std::numeric_limits<std::int32_t>::max() >> 16;
        constexpr std::int64_t minWhole = std::numeric_limits<std::int32_t>::min() >> 16;
        if (whole > maxWhole) return Fixed16_16{std::numeric_limits<std::int32_t>::max()};
        if (whole < minWhole) return Fixed16_16{std::numeric_limits<std::int32_t>::min()};
        return Fixed16_16{static_cast<std::int32_t>(whole * 65536)};
    }

    // Truncates toward zero below 1/65536, as the platform does; values beyond the range
    // saturate and NaN reads as 0 rather than being undefined.
    static Fixed16_16 fromDouble(double value) {
        if (std::isnan(value)) return Fixed16_16{};
        const double scaled = value * unitsPerOne;
        if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
            return Fixed16_16{std::numeric_limits<std::int32_t>::max()};
        }
        if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
            return Fixed16_16{std::numeric_limits<std::int32_t>::min()};
        }
        return Fixed16_16{static_cast<std::int32_t>(scaled)};
    }

    constexpr double toDouble() const { return static_cast<double>(raw) / unitsPerOne; }

    friend constexpr bool operator==(Fixed16_16, Fixed16_16) = default;
};

}  // namespace corvel
