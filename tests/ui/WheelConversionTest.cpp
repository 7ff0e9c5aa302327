// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "ui/wheel/ScrollValuators.h"
#include "ui/wheel/WaylandWheelFrames.h"

namespace corvel {
namespace {

constexpr std::uint32_t vertical = WaylandWheelFrames::verticalAxis;
constexpr std::uint32_t horizontal = WaylandWheelFrames::horizontalAxis;

// The vertical amount comes first: notches(0, -0.5) is half a notch on the horizontal wheel.
WheelMotion notches(double y, double x = 0) {
    return {.notchesX = x, .notchesY = y};
}
WheelMotion pixels(double y) {
    return {.pixelsY = y};
}

// Within what a double carries of the differences of absolute positions: far below the least
// step a wheel sends (1/120 of a notch), where rounding would show.
constexpr double exact = 1e-12;

// Compares all four amounts, so a motion expected in notches also fails if it carries pixels. Two
// empty values agree. The ASSERT leaves this function alone, before an empty value is read; the
// calling test goes on with its next step.
void expectMotion(const std::optional<WheelMotion>& actual,
                  const std::optional<WheelMotion>& expected, const std::string& where) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << where;
    if (!expected) return;
    EXPECT_NEAR(actual->notchesX, expected->notchesX, exact) << where;
    EXPECT_NEAR(actual->notchesY, expected->notchesY, exact) << where;
    EXPECT_NEAR(actual->pixelsX, expected->pixelsX, exact) << where;
    EXPECT_NEAR(actual->pixelsY, expected->pixelsY, exact) << where;
}

// One wl_pointer event of a frame.
struct AxisEvent {
    // The kind decides how the other two fields are read: a source event takes its number from
    // axisOrSource and ignores value, the others take the axis from it. The two counts are cut to
    // int when replayed, so the table must give them whole numbers.
    enum Kind { source, axis, discrete, value120 } kind;
    std::uint32_t axisOrSource = vertical;
    double value = 0;
};

// The frames of a case pass in order through one converter, because a frame can teach it the units
// of a notch that later frames are measured by. With mutter, a count of -1 beside a value of -10
// sets 10 units a notch, so the lone 2.5 that follows is a quarter notch, -0.25 in Qt's sign.
struct WaylandCase {
    const char* name;
    std::vector<std::vector<AxisEvent>> frames;
    std::vector<std::optional<WheelMotion>> moved;  // one per frame
    // The measure held after the last frame. It is 15 where no count was sent, which is why a lone
    // 0.125 reads as 1/120 of a notch.
    double unitsPerNotchAfter;
};

// Down is positive on the wire and negative in the list's (Qt's) sign.
const std::vector<WaylandCase> waylandCases = {
    {"a whole notch with its count, on wlroots",
     {{{AxisEvent::source, WaylandWheelFrames::wheelSource},
       {AxisEvent::discrete, vertical, 1},
       {AxisEvent::axis, vertical, 15}}},
     {notches(-1)},
     15},
    {"a value alone, in the last notch's units",
     {{{AxisEvent::discrete, vertical, 1}, {AxisEvent::axis, vertical, 15}},
      {{AxisEvent::axis, vertical, 1.875}}},
     {notches(-1), notches(-0.125)},
     15},
    {"the glide's smallest step is not rounded",
     {{{AxisEvent::axis, vertical, 0.125}}},
     {notches(-1.0 / 120)},
     15},
    {"mutter's notch is 10 units",
     {{{AxisEvent::discrete, vertical, -1}, {AxisEvent::axis, vertical, -10}},
      {{AxisEvent::axis, vertical, 2.5}}},
     {notches(1), notches(-0.25)},
     10},
    {"high-resolution counts as they are; a fraction teaches no measure",
     {{{AxisEvent::value120, vertical, 15}, {AxisEvent::axis, vertical, 1.25}},
      {{AxisEvent::value120, vertical, -240}, {AxisEvent::axis, vertical, -20}}},
     {notches(-0.125), notches(2)},
     10},
    {"a count of several notches",
     {{{AxisEvent::discrete, vertical, 3}, {AxisEvent::axis, vertical, 45}}},
     {notches(-3)},
     15},
    {"the horizontal wheel and a tilt",
     {{{AxisEvent::axis, horizontal, 7.5}},
      {{AxisEvent::source, WaylandWheelFrames::wheelTiltSource},
       {AxisEvent::discrete, horizontal, -1},
       {AxisEvent::axis, horizontal, -15}}},
     {notches(0, -0.5), notches(0, 1)},
     15},
    {"a touchpad in pixels, the next frame a wheel again",
     {{{AxisEvent::source, WaylandWheelFrames::fingerSource}, {AxisEvent::axis, vertical, 3.5}},
      {{AxisEvent::source, WaylandWheelFrames::continuousSource},
       {AxisEvent::axis, vertical, -0.25}},
      {{AxisEvent::axis, vertical, 15}}},
     {pixels(-3.5), pixels(0.25), notches(-1)},
     15},
    {"a frame that moves nothing",
     {{}, {{AxisEvent::axis, vertical, 0}}, {{AxisEvent::axis, 7, 15}}},
     {std::nullopt, std::nullopt, std::nullopt},
     15},
};

TEST(WheelConversionTest, WaylandFramesBecomeNotchesInTheCompositorsUnits) {
    for (const WaylandCase& test : waylandCases) {
        // A new converter for each case, so that a measure learned in one does not change the
        // next.
        WaylandWheelFrames frames;
        // moved is indexed by frame below, so a table row with unequal lists must stop here.
        ASSERT_EQ(test.frames.size(), test.moved.size()) << test.name;
        for (std::size_t i = 0; i < test.frames.size(); ++i) {
            for (const AxisEvent& event : test.frames[i]) {
                switch (event.kind) {
                    case AxisEvent::source:
                        frames.source(event.axisOrSource);
                        break;
                    case AxisEvent::axis:
                        frames.axis(event.axisOrSource, event.value);
                        break;
                    case AxisEvent::discrete:
                        frames.discrete(event.axisOrSource, static_cast<int>(event.value));
                        break;
                    case AxisEvent::value120:
                        frames.value120(event.axisOrSource, static_cast<int>(event.value));
                        break;
                }
            }
            // Closes the frame once its events are in. The source ends with it: in the touchpad
            // case the third frame names no source, and its 15 units are one wheel notch, not
            // pixels.
            expectMotion(frames.frame(), test.moved[i],
                         std::string(test.name) + ", frame " + std::to_string(i));
        }
        EXPECT_DOUBLE_EQ(frames.unitsPerNotch(), test.unitsPerNotchAfter) << test.name;
    }
}

// One notch of the program's Balanced glide as frames of high-resolution units, as wlroots
// hands them on (15 units a notch): every frame is read whole, so the notch adds up to one.
TEST(WheelConversionTest, WaylandFramesOfAGlideAddUpToItsNotch) {
    WaylandWheelFrames frames;
    double total = 0;
    // The units sum to 120, one notch. The first frame sends 4 * 15 / 120 = 0.5, which is 1/30 of
    // a notch at the 15 units the converter starts with, as no count is sent here.
    for (int units : {4, 11, 14, 14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1}) {
        frames.axis(vertical, units * 15.0 / 120);
        total += frames.frame().value_or(WheelMotion{}).notchesY;
    }
    EXPECT_NEAR(total, -1.0, exact);
}

// Scrollers give a valuator's number, whether it is vertical, and its distance per notch, whose
// sign can turn the direction. Positions and events hold absolute values, so a motion is the
// difference from the value before: going from 1.0125 to 0.5125 at a distance of 1 is -0.5, half a
// notch up.
struct ValuatorCase {
    const char* name;
    std::vector<ScrollValuators::Scroller> scrollers;
    // Where the valuators stand at the start. It may name ones that do not scroll, such as 0 and
    // 1, or be empty, and then the first event gives no motion.
    std::vector<std::pair<std::uint16_t, double>> positions;
    std::vector<std::vector<std::pair<std::uint16_t, double>>> events;
    std::vector<std::optional<WheelMotion>> moved;  // one per event
};

const std::vector<ValuatorCase> valuatorCases = {
    {"Xwayland: a notch is 1, a fraction its share",
     {{3, true, 1.0}},
     {{3, 0.0}},
     {{{3, 1.0}}, {{3, 1.0125}}, {{3, 0.5125}}},
     {notches(-1), notches(-0.0125), notches(0.5)}},
    {"a driver counting 120 a notch",
     {{3, true, 120.0}},
     {{3, 0.0}},
     {{{3, 120.0}}, {{3, 121.0}}},
     {notches(-1), notches(-1.0 / 120)}},
    {"an inverted increment", {{3, true, -1.0}}, {{3, 0.0}}, {{{3, 1.0}}}, {notches(1)}},
    {"the horizontal valuator, both in one event",
     {{2, false, 1.0}, {3, true, 1.0}},
     {{2, 0.0}, {3, 0.0}},
     {{{2, 0.5}, {3, -0.25}}},
     {notches(0.25, -0.5)}},
    {"pointer motion alone moves nothing",
     {{3, true, 1.0}},
     {{0, 10.0}, {1, 10.0}, {3, 0.0}},
     {{{0, 300.0}, {1, 200.0}}, {{3, 0.0}}},
     {std::nullopt, std::nullopt}},
    {"from an unknown position the first event only sets it",
     {{3, true, 1.0}},
     {},
     {{{3, 5.0}}, {{3, 5.5}}},
     {std::nullopt, notches(-0.5)}},
    {"a valuator without a distance is not read",
     {{3, true, 0.0}},
     {{3, 0.0}},
     {{{3, 1.0}}},
     {std::nullopt}},
};

TEST(WheelConversionTest, ScrollValuatorsBecomeNotchesByTheirIncrement) {
    for (const ValuatorCase& test : valuatorCases) {
        ScrollValuators valuators;
        // The device must be described before it moves; 7 is just an id, the same in both calls.
        valuators.describe(7, test.scrollers, test.positions);
        ASSERT_EQ(test.events.size(), test.moved.size()) << test.name;
        for (std::size_t i = 0; i < test.events.size(); ++i) {
            // Events run in order on the same object, since each one is measured from where the
            // last left the valuator.
            expectMotion(valuators.move(7, test.events[i]), test.moved[i],
                         std::string(test.name) + ", event " + std::to_string(i));
        }
    }
}

// Follows one device through its whole life: unknown, described, moved, placed and forgotten.
TEST(WheelConversionTest, ScrollValuatorsFollowWhereADeviceIsAndForgetIt) {
    ScrollValuators valuators;
    const std::vector<std::pair<std::uint16_t, double>> start{{3, 0.0}};
    EXPECT_FALSE(valuators.move(7, start).has_value());  // a device not described
    valuators.describe(7, {{3, true, 1.0}}, start);
    // Sixty of the smallest steps, each read whole: half a notch.
    double total = 0;
    // The values are absolute, i / 120, so each event is 1/120 beyond the last and the sixty make
    // 0.5.
    for (int i = 1; i <= 60; ++i) {
        const std::vector<std::pair<std::uint16_t, double>> value{{3, i / 120.0}};
        total += valuators.move(7, value).value_or(WheelMotion{}).notchesY;
    }
    EXPECT_NEAR(total, -0.5, exact);
    // Back over the window after the valuator moved elsewhere: from where it is now.
    const std::vector<std::pair<std::uint16_t, double>> now{{3, 10.0}};
    // Placing sets the position without a motion. The valuator was last seen at 0.5, so without
    // this call the event at 10.25 would count as 9.75 notches instead of 0.25.
    valuators.place(7, now);
    const std::vector<std::pair<std::uint16_t, double>> next{{3, 10.25}};
    expectMotion(valuators.move(7, next), notches(-0.25), "after placing");
    valuators.forget(7);
    EXPECT_FALSE(valuators.knows(7));
    // Once forgotten, the device gives no motion, just as before it was described, although the
    // event itself is one that was read a moment ago.
    EXPECT_FALSE(valuators.move(7, next).has_value());
}

}  // namespace
}  // namespace corvel
