// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/EvdevFrameTranslator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "backends/sim/SimPlatform.h"

namespace corvel {
namespace {

// Raw evdev frames are fed through an EvdevFrameTranslator and the resulting pointer, button and
// wheel events are checked, along with the owner entry that ties each raw event to the output
// event it went into. The translator keeps state between frames: held buttons decide between a
// move and a drag, the shared PointerIntegrator accumulates the position, and wheel remainders
// carry over. Frames sent to one Translator therefore depend on their order, and cases that must
// not affect each other build their own. Later tests push device values to the 32-bit limits and
// add up long runs of partial notches.
constexpr auto ev = makeInputEvent;

// Closes each frame below, as SYN_REPORT does on a real device; it is also the last raw event, so
// it takes the last owner index.
const input_event syn = ev(EV_SYN, SYN_REPORT, 0);

// The member order matters: the integrator is built on the platform's screens and the translator
// on the integrator, so each must be constructed before the one that uses it. Both resolution
// flags default to false, which makes the classic wheel codes the ones that count.
struct Translator {
    SimPlatform platform;
    PointerIntegrator pointer{platform.screens};
    EvdevFrameTranslator translator;
    EvdevFrameTranslator::Output out;

    explicit Translator(bool hiRes = false, bool hiResH = false)
        : translator(pointer, hiRes, hiResH) {}

    // Returns the same Output member each time, so a reference taken from the first call shows the
    // newest frame after later calls. Anything needed from an earlier frame must be checked before
    // the next run.
    const EvdevFrameTranslator::Output& run(std::vector<input_event> frame) {
        translator.translate(frame, out);
        return out;
    }
};

TEST(PointerIntegrator, StartsAtTheMainScreensCentreAndStaysOnTheScreens) {
    SimPlatform platform;  // one 1440 × 900 screen
    // The screens touch: the first covers x 0 to 1439, the second x 1440 to 2239 but only y 0 to
    // 599.
    platform.screens.setScreens({{1, {{0, 0}, 1440, 900}, 60}, {2, {{1440, 0}, 800, 600}, 60}});
    PointerIntegrator pointer(platform.screens);
    EXPECT_EQ(pointer.location(), (Point{720, 450}));

    struct Step {
        int dx, dy;
        Point expected;
    };
    // Each step starts where the last one ended, so the rows cannot be reordered. The largest
    // coordinate is the size minus one: y stops at 899 on the first screen. From (1800, 299),
    // moving down 500 gives y 799, which is on no screen; (1800, 599) is 200 away, nearer than
    // (1439, 799) on the first screen, so the pointer stays on the second.
    const Step steps[] = {
        {10, -5, {730, 445}},      {-2000, 0, {0, 445}},  // stops at the left edge
        {0, 10000, {0, 899}},                             // and at the bottom
        {1800, -600, {1800, 299}},                        // across onto the second screen
        {0, 500, {1800, 599}},  // which is shorter: the nearest point on it
        {2000, 0, {2239, 599}},
    };
    for (const Step& step : steps) {
        const Point at = pointer.move(step.dx, step.dy);
        EXPECT_EQ(at, step.expected) << step.dx << "," << step.dy;
    }
}

TEST(EvdevFrameTranslator, MotionIsMovedOrDraggedWithTheButtonsHeldBeforeTheFrame) {
    Translator t;
    // The X and Y parts merge into one event: the pointer goes from the centre (720, 450) to (723,
    // 454), and both raw events name output event 0 as their owner.
    auto& out = t.run({ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, 4), syn});
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events[0].type, EventType::mouseMoved);
    EXPECT_EQ(out.events[0].location, (Point{723, 454}));
    EXPECT_EQ(out.owner[0], 0);
    EXPECT_EQ(out.owner[1], 0);
    // The closing sync belongs to no single output event, so it is marked as the frame's own.
    EXPECT_EQ(out.owner[2], EvdevFrameTranslator::wholeFrame);

    // Motion and a press in one frame: the motion comes first, still undragged.
    t.run({ev(EV_REL, REL_X, 1), ev(EV_KEY, BTN_SIDE, 1), syn});
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0].type, EventType::mouseMoved);
    EXPECT_EQ(out.events[1].type, EventType::otherMouseDown);
    EXPECT_EQ(out.events[1].buttonNumber, 3);
    // Raw event 1, the press, maps to output event 1, while the motion before it maps to event 0.
    EXPECT_EQ(out.owner[1], 1);

    // The side button was never released, so its press in the previous frame turns this motion
    // into a drag that carries its number, 3.
    t.run({ev(EV_REL, REL_X, 1), syn});
    EXPECT_EQ(out.events[0].type, EventType::otherMouseDragged);
    EXPECT_EQ(out.events[0].buttonNumber, 3);
}

TEST(EvdevFrameTranslator, ButtonsBecomeTheProgramsNumbers) {
    struct Case {
        std::uint16_t code;
        EventType down, up;
        std::int64_t number;
    };
    const Case cases[] = {
        {BTN_LEFT, EventType::leftMouseDown, EventType::leftMouseUp, 0},
        {BTN_RIGHT, EventType::rightMouseDown, EventType::rightMouseUp, 1},
        {BTN_MIDDLE, EventType::otherMouseDown, EventType::otherMouseUp, 2},
        {BTN_SIDE, EventType::otherMouseDown, EventType::otherMouseUp, 3},
        {BTN_EXTRA, EventType::otherMouseDown, EventType::otherMouseUp, 4},
        {BTN_FORWARD, EventType::otherMouseDown, EventType::otherMouseUp, 5},
        {BTN_BACK, EventType::otherMouseDown, EventType::otherMouseUp, 6},
        {BTN_TASK, EventType::otherMouseDown, EventType::otherMouseUp, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A new translator for each button leaves no earlier press in the held mask, so the mask
        // must equal exactly one bit.
        Translator t;
        auto& out = t.run({ev(EV_MSC, MSC_SCAN, 9), ev(EV_KEY, c.code, 1), syn});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].type, c.down);
        EXPECT_EQ(out.events[0].buttonNumber, c.number);
        EXPECT_EQ(out.owner[0], EvdevFrameTranslator::wholeFrame);  // the scan code
        // The mask has one bit per program number: BTN_SIDE is number 3, so holding it alone gives
        // 8.
        EXPECT_EQ(t.translator.heldButtons(), 1U << c.number);
        t.run({ev(EV_KEY, c.code, 2), syn});  // autorepeat says nothing new
        EXPECT_TRUE(out.events.empty());
        t.run({ev(EV_KEY, c.code, 0), syn});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].type, c.up);
        // The reverse lookup must give back the code that was pressed, so the two mappings have to
        // change together.
        EXPECT_EQ(EvdevFrameTranslator::buttonCode(c.number), c.code);
    }
    // Numbers end at 7; one past the end yields no code rather than a neighbouring one.
    EXPECT_EQ(EvdevFrameTranslator::buttonCode(8), std::nullopt);
}

// Expected values are in lines, where 120 high-resolution units make one line. The line counts are
// filled only when the units are a whole number of notches: 180 units give 1.5 in fixed point but
// 0 lines. Horizontal values change sign, so -60 units become +0.5.
struct WheelCase {
    const char* name;
    bool hiRes, hiResH;
    std::vector<input_event> frame;
    std::int64_t lines, hLines;
    double fixed, hFixed;
    bool classicOnly;
};

// Where an axis is high-resolution, the classic code sent beside it adds nothing: one notch plus
// 120 units is 1.0, not 2.0. The last field is true just for the frames that carry classic codes
// alone.
const WheelCase wheelCases[] = {
    {"a classic notch up", false, false, {ev(EV_REL, REL_WHEEL, 1), syn}, 1, 0, 1.0, 0, true},
    {"a classic notch down", false, false, {ev(EV_REL, REL_WHEEL, -1), syn}, -1, 0, -1.0, 0, true},
    {"a hi-res notch",
     true,
     false,
     {ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120), syn},
     1,
     0,
     1.0,
     0,
     false},
    {"an eighth of a notch has no line, only its fraction",
     true,
     false,
     {ev(EV_REL, REL_WHEEL_HI_RES, 15), syn},
     0,
     0,
     0.125,
     0,
     false},
    {"a notch and a half",
     true,
     false,
     {ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 180), syn},
     0,
     0,
     1.5,
     0,
     false},
    {"right is negative for the program",
     false,
     false,
     {ev(EV_REL, REL_HWHEEL, 1), syn},
     0,
     -1,
     0,
     -1.0,
     true},
    {"hi-res left", false, true, {ev(EV_REL, REL_HWHEEL_HI_RES, -60), syn}, 0, 0, 0, 0.5, false},
};

TEST(EvdevFrameTranslator, WheelUnitsBecomeLinesWithTheFractionInFixedPoint) {
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
        Translator t(c.hiRes, c.hiResH);
        auto& out = t.run(c.frame);
        ASSERT_EQ(out.events.size(), 1u);
        const Event& e = out.events[0];
        EXPECT_EQ(e.type, EventType::scrollWheel);
        EXPECT_EQ(e.verticalScroll.lineDelta, c.lines);
        EXPECT_EQ(e.horizontalScroll.lineDelta, c.hLines);
        EXPECT_DOUBLE_EQ(e.verticalScroll.fixedPtDelta.toDouble(), c.fixed);
        EXPECT_DOUBLE_EQ(e.horizontalScroll.fixedPtDelta.toDouble(), c.hFixed);
        EXPECT_EQ(out.classicWheelOnly, c.classicOnly);
        // The bound stops before the closing sync, which does not belong to the wheel event.
        for (std::size_t i = 0; i + 1 < c.frame.size(); ++i)
            EXPECT_EQ(out.owner[i], 0) << i;  // every wheel code goes with the wheel event
    }
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The two pairs hold equal values but play different parts: the int limits are what the device
// sends, the raw limits are what the 16.16 result must stop at.
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t rawMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t rawMin = std::numeric_limits<std::int32_t>::min();

// Whatever a device sends, nothing overflows: sums and conversions stop at the ends of their
// ranges, with the sign kept.
TEST(EvdevFrameTranslator, ExtremeDeviceValuesSaturate) {
    // Wheel cases leave the pointer at the centre (720, 450); the motion case produces no scroll,
    // so its fixed values go unchecked.
    struct Case {
        const char* name;
        bool hiRes, hiResH;
        std::vector<input_event> frame;
        std::int32_t fixed, hFixed;  // raw 16.16
        Point at;                    // where the pointer ends, on the 1440 × 900 screen
    };
    // Signed 16.16 reaches only about 32768 lines either way, while even the high-resolution
    // maximum is 2147483647 / 120, about 17.9 million lines. The horizontal rows also need care
    // with the sign: the negative of the lowest 32-bit integer does not fit in 32 bits, yet the
    // result must be the positive limit.
    const Case cases[] = {
        {"classic wheel up",
         false,
         false,
         {ev(EV_REL, REL_WHEEL, intMax), syn},
         rawMax,
         0,
         {720, 450}},
        {"classic wheel down",
         false,
         false,
         {ev(EV_REL, REL_WHEEL, intMin), syn},
         rawMin,
         0,
         {720, 450}},
        {"classic wheel twice",
         false,
         false,
         {ev(EV_REL, REL_WHEEL, intMax), ev(EV_REL, REL_WHEEL, intMax), syn},
         rawMax,
         0,
         {720, 450}},
        {"hi-res wheel summed past the range",
         true,
         false,
         {ev(EV_REL, REL_WHEEL_HI_RES, intMax), ev(EV_REL, REL_WHEEL_HI_RES, intMax), syn},
         rawMax,
         0,
         {720, 450}},
        {"hi-res wheel down twice",
         true,
         false,
         {ev(EV_REL, REL_WHEEL_HI_RES, intMin), ev(EV_REL, REL_WHEEL_HI_RES, intMin), syn},
         rawMin,
         0,
         {720, 450}},
        {"classic horizontal wheel right",
         false,
         false,
         {ev(EV_REL, REL_HWHEEL, intMax), syn},
         0,
         rawMin,
         {720, 450}},
        {"classic horizontal wheel left",
         false,
         false,
         {ev(EV_REL, REL_HWHEEL, intMin), syn},
         0,
         rawMax,
         {720, 450}},
        {"hi-res horizontal wheel at its lowest",
         false,
         true,
         {ev(EV_REL, REL_HWHEEL_HI_RES, intMin), syn},
         0,
         rawMax,
         {720, 450}},
        {"motion summed past the range",
         false,
         false,
         {ev(EV_REL, REL_X, intMax), ev(EV_REL, REL_X, intMax), ev(EV_REL, REL_Y, intMin),
          ev(EV_REL, REL_Y, intMin), syn},
         0,
         0,
         {1439, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Translator t(c.hiRes, c.hiResH);
        auto& out = t.run(c.frame);
        ASSERT_EQ(out.events.size(), 1u);
        const Event& e = out.events[0];
        EXPECT_EQ(e.location, c.at);
        // The motion case ends here, with its clamped location already checked.
        if (e.type != EventType::scrollWheel) continue;
        EXPECT_EQ(e.verticalScroll.fixedPtDelta.raw, c.fixed);
        EXPECT_EQ(e.horizontalScroll.fixedPtDelta.raw, c.hFixed);
        // The pixels keep the direction of the fixed-point value.
        EXPECT_EQ(e.verticalScroll.pointDelta > 0, c.fixed > 0);
        // Taken with the greater-than check, this also covers zero: when the expected value is 0
        // both comparisons must be false, so the pixels must be exactly 0.
        EXPECT_EQ(e.verticalScroll.pointDelta < 0, c.fixed < 0);
        EXPECT_EQ(e.horizontalScroll.pointDelta > 0, c.hFixed > 0);
        EXPECT_EQ(e.horizontalScroll.pointDelta < 0, c.hFixed < 0);
    }
}

// Partial notches carry what their conversion leaves over: however the units are split, the
// fixed-point values and the pixels of successive wheel events add up to exactly what the
// device sent, as long as the units sent make whole sixty-five-thousandths of a line.
TEST(EvdevFrameTranslator, PartialNotchesSumExactlyToWhatTheDeviceSent) {
    // The repeat count must bring the total to a multiple of 15 units, since only then is units *
    // 65536 / 120 a whole number. The uneven sizes add up to 231, and 20 rounds give 4620 units,
    // or 38.5 lines.
    struct Run {
        const char* name;
        std::vector<std::int32_t> units;  // one frame each, repeated `times`
        int times;
    };
    const Run runs[] = {
        {"7 units, 120 times: 7 lines", {7}, 120},
        {"-7 units, 120 times", {-7}, 120},
        {"1 unit at a time", {1}, 1200},
        {"mixed with whole notches", {7, 120, 13, -240, 100, 120}, 120},
        {"both signs", {7, -3, 11, -8}, 360},
        {"uneven sizes", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}, 20},
    };
    for (const bool horizontal : {false, true}) {
        for (const Run& r : runs) {
            SCOPED_TRACE(std::string(r.name) + (horizontal ? ", horizontal" : ", vertical"));
            // High resolution is switched on only for the axis under test, and the new translator
            // starts each run with no remainder left from the one before.
            Translator t(!horizontal, horizontal);
            std::int64_t sentUnits = 0;
            std::int64_t fixedSum = 0;
            std::int64_t pixelSum = 0;
            // Dropping fractions would show up here: one unit is 65536 / 120 = 546.13 raw, so 1200
            // frames of 546 would total 655200 instead of the 655360 that ten lines need.
            for (int i = 0; i < r.times; ++i) {
                for (const std::int32_t units : r.units) {
                    auto& out =
                        t.run({ev(EV_REL, horizontal ? REL_HWHEEL_HI_RES : REL_WHEEL_HI_RES, units),
                               syn});
                    ASSERT_EQ(out.events.size(), 1u);
                    const ScrollAxisDeltas& axis =
                        horizontal ? out.events[0].horizontalScroll : out.events[0].verticalScroll;
                    // The horizontal axis is reported with its sign turned, so the expected total
                    // is turned the same way.
                    sentUnits += horizontal ? -units : units;
                    fixedSum += axis.fixedPtDelta.raw;
                    pixelSum += axis.pointDelta;
                    // A whole notch keeps its lines and its exact value.
                    if (units % 120 == 0) {
                        // A remainder waiting from earlier frames must not leak into a whole
                        // notch. In the mixed run the 7 units leave a fraction behind, yet the 120
                        // that follow must still give exactly 65536 raw and one line; the waiting
                        // fraction is settled by later partial frames.
                        EXPECT_EQ(axis.fixedPtDelta.raw, axis.lineDelta * 65536);
                        EXPECT_EQ(axis.pointDelta, axis.lineDelta * Event::pixelsPerLine);
                    }
                }
            }
            // Guards the test data: with an inexact total, the integer division below would round
            // and the comparison would prove nothing.
            ASSERT_EQ(sentUnits * 65536 % 120, 0) << "the run must end on an exact value";
            // For 7 units sent 120 times this is 840 * 65536 / 120 = 458752, exactly seven lines.
            EXPECT_EQ(fixedSum, sentUnits * 65536 / 120);
            // Pixels have their own divisibility condition, so a new run has to satisfy both
            // guards.
            ASSERT_EQ(sentUnits * Event::pixelsPerLine % 120, 0);
            EXPECT_EQ(pixelSum, sentUnits * Event::pixelsPerLine / 120);
        }
    }
}

}  // namespace
}  // namespace corvel
