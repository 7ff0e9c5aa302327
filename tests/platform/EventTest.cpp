// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/EventServices.h"

namespace corvel {
namespace {

constexpr std::int32_t maxRaw = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minRaw = std::numeric_limits<std::int32_t>::min();

TEST(EventTest, FixedPointReadsAsDouble) {
    struct Case {
        std::int32_t raw;
        double value;
    };
    const Case cases[] = {
        {0, 0.0},
        {65536, 1.0},
        {-32768, -0.5},
        {1, 1.0 / 65536.0},
        {-81920, -1.25},
        {minRaw, -32768.0},
        {maxRaw, 32768.0 - 1.0 / 65536.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Fixed16_16::fromRaw(c.raw).toDouble(), c.value) << c.raw;
    }
}

TEST(EventTest, FixedPointWrittenFromDoubleTruncatesTowardZeroAndSaturates) {
    struct Case {
        double value;
        std::int32_t raw;
    };
    const Case cases[] = {
        {0.5, 32768},
        {-1.25, -81920},
        {1.0 / 65536.0, 1},
        {0.9 / 65536.0, 0},    // below the resolution
        {-1.9 / 65536.0, -1},  // toward zero, not down
        {40000.0, maxRaw},
        {-40000.0, minRaw},
        {std::numeric_limits<double>::infinity(), maxRaw},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fixed16_16::fromDouble(c.value).raw, c.raw) << c.value;
    }
}

TEST(EventTest, FixedPointFromWholeShiftsBySixteenAndSaturates) {
    struct Case {
        std::int64_t whole;
        std::int32_t raw;
    };
    const Case cases[] = {
        {27, 27 << 16},   {-52, -52 * 65536}, {32767, 32767 * 65536},
        {-32768, minRaw}, {32768, maxRaw},    {-40000, minRaw},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fixed16_16::fromWhole(c.whole).raw, c.raw) << c.whole;
    }
}

TEST(EventTest, PixelScrollCarriesPixelsInEveryDeltaKind) {
    const Event e = Event::pixelScroll(-27, 4, {10, 20});
    EXPECT_EQ(e.type, EventType::scrollWheel);
    EXPECT_EQ(e.location, (Point{10, 20}));
    EXPECT_TRUE(e.isContinuous);
    EXPECT_EQ(e.verticalScroll, (ScrollAxisDeltas{-2, Fixed16_16::fromWhole(-27), -27}));
    EXPECT_EQ(e.horizontalScroll, (ScrollAxisDeltas{1, Fixed16_16::fromWhole(4), 4}))
        << "any motion is at least one line";
    EXPECT_EQ(Event::pixelScroll(0, 0).verticalScroll, ScrollAxisDeltas{});
    EXPECT_EQ(e.scrollPhase, ScrollPhase::none);
    EXPECT_EQ(e.momentumPhase, MomentumPhase::none);
    EXPECT_EQ(e.sourceUserData, 0);
}

TEST(EventTest, RouterMaskIsTheBitsOfItsSevenTypes) {
    EXPECT_EQ(eventMaskOf({EventType::leftMouseDown, EventType::rightMouseDown,
                           EventType::mouseMoved, EventType::scrollWheel, EventType::otherMouseDown,
                           EventType::otherMouseUp, EventType::otherMouseDragged}),
              0x0E40002Au);
    EXPECT_EQ(eventMaskBit(EventType::tapDisabledByTimeout), 0u) << "notices are not maskable";
}

}  // namespace
}  // namespace corvel
