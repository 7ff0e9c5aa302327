// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/HiResScrollEncoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backends/linux/PixelsPerNotchSetting.h"
#include "backends/sim/SimUserDefaults.h"
#include "platform/Log.h"

namespace corvel {
namespace {

using Units = HiResScrollEncoder::Units;

struct EncodeCase {
    const char* name;
    double pixelsPerNotch;
    std::vector<std::pair<double, double>> pixels;  // vertical, horizontal per scroll
    std::vector<Units> units;
};

const EncodeCase encodeCases[] = {
    {"one notch of pixels is 120 units", 53, {{53, 0}}, {{120, 0}}},
    {"the fraction is carried", 53, {{1, 0}, {1, 0}}, {{2, 0}, {2, 0}}},
    // 30 px = 67.92 units: 67, then 67.92 + 0.92 = 68.
    {"the carry makes a whole unit", 53, {{30, 0}, {30, 0}}, {{67, 0}, {68, 0}}},
    {"downward is negative", 53, {{-53, 0}}, {{-120, 0}}},
    {"left is negative for the kernel", 53, {{0, 53}}, {{0, -120}}},
    {"right is positive for the kernel", 60, {{0, -30}, {0, -30}}, {{0, 60}, {0, 60}}},
    {"a custom notch size", 100, {{50, 0}, {50, 0}}, {{60, 0}, {60, 0}}},
    {"nothing for nothing", 53, {{0, 0}}, {{0, 0}}},
};

TEST(HiResScrollEncoder, ConvertsPixelsToWheelUnits) {
    for (const EncodeCase& c : encodeCases) {
        SCOPED_TRACE(c.name);
        HiResScrollEncoder encoder(c.pixelsPerNotch);
        ASSERT_EQ(c.pixels.size(), c.units.size());
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            const Units units = encoder.encode(c.pixels[i].first, c.pixels[i].second);
            EXPECT_EQ(units, c.units[i])
                << "scroll " << i << ": " << units.vertical << " " << units.horizontal;
        }
    }
}

TEST(HiResScrollEncoder, LosesNoUnitOverAGlide) {
    HiResScrollEncoder encoder;
    // An uneven glide of 48 pixels: whatever the per-frame split, 48 × 120 / 53 units leave.
    const double steps[] = {9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 1};
    std::int64_t units = 0;
    for (const double px : steps)
        units += encoder.encode(px, 0).vertical;
    EXPECT_EQ(units, static_cast<std::int64_t>(48.0 * 120 / 53));  // 108
}

TEST(HiResScrollEncoder, IgnoresValuesThatAreNotNumbers) {
    HiResScrollEncoder encoder;
    EXPECT_TRUE(encoder.encode(std::numeric_limits<double>::quiet_NaN(), 0).empty());
    EXPECT_EQ(encoder.encode(53, 0).vertical, 120);
}

// A scroll too large for the kernel's values is cut at the limit, and what follows is
// converted as if it had not happened.
TEST(HiResScrollEncoder, HugeScrollsAreCutAndLeaveNothingBehind) {
    constexpr double huge = std::numeric_limits<double>::max();
    constexpr std::int32_t limit = std::numeric_limits<std::int32_t>::max() / 2;
    HiResScrollEncoder encoder;
    EXPECT_EQ(encoder.encode(huge, -huge).vertical, limit);
    EXPECT_EQ(encoder.encode(-huge, huge).horizontal, -limit);
    EXPECT_EQ(encoder.encode(53, -53), (Units{120, 120}));
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The setting is typed by hand into the user's preferences: anything but a plausible number of
// pixels falls back to the default and says why.
TEST(HiResScrollEncoder, PixelsPerNotchSettingAcceptsOnlyPlausibleNumbers) {
    const struct {
        std::optional<std::string> stored;
        double expected;
        bool complains;
    } cases[] = {
        {std::nullopt, 53, false}, {"40", 40, false}, {"26.5", 26.5, false}, {"1", 1, false},
        {"1000", 1000, false},     {"0", 53, true},   {"-53", 53, true},     {"1001", 53, true},
        {"53px", 53, true},        {"", 53, true},    {"nan", 53, true},     {"inf", 53, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        SimUserDefaults defaults;
        if (c.stored) defaults.setString(std::string(PixelsPerNotchSetting::key), *c.stored);
        ScopedLogCapture log;
        EXPECT_EQ(PixelsPerNotchSetting::read(defaults), c.expected);
        EXPECT_EQ(log.lines().size(), c.complains ? 1u : 0u);
    }
}

}  // namespace
}  // namespace corvel
