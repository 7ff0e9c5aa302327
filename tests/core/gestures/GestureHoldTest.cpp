// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gestures/GestureHold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/eventtap/EventTapWorld.h"
#include "core/gestures/GestureManager.h"

namespace corvel {
namespace {

// The hold of gesture button 2 as a table: every stage against every input, through the
// router on the simulated platform. A row gives what the input does (the tap's decision, the
// lines logged, the events posted, the haptics) and the stage the hold is in afterwards, which
// the test finds out by behaviour as well (see observeStage).
//
// Button 2 swipes: right `nextSpace` (executed at once), down the screen `missionControl`
// (prepared), left `panScroll`; hold-to-pan after 0.18 s. Button 7 is a second gesture button.
// Each stage is reached 0.05 s after the press at `start`; inputs come at 0.1 s, the movement
// after the hold delay at 0.2 s.

constexpr Point start{500, 400};

enum class From { idle, tracking, executed, prepared, pan };

enum class Input {
    press,                   // of gesture button 7, where the pointer is
    movementBelowThreshold,  // to 10 points right of the press point
    movementOverThresholdRight,
    movementOverThresholdDown,
    movementOverThresholdLeft,
    movementAfterHoldDelay,  // to 2 points right of the press point, at 0.2 s
    release,                 // of button 2
    releaseOfAnotherButton,  // button 3, not held
    stop,
};

std::ostream& operator<<(std::ostream& out, From from) {
    const char* names[] = {"idle", "tracking", "executed", "prepared", "pan"};
    return out << names[static_cast<int>(from)];
}

std::ostream& operator<<(std::ostream& out, Input input) {
    const char* names[] = {"press",
                           "movementBelowThreshold",
                           "movementOverThresholdRight",
                           "movementOverThresholdDown",
                           "movementOverThresholdLeft",
                           "movementAfterHoldDelay",
                           "release",
                           "releaseOfAnotherButton",
                           "stop"};
    return out << names[static_cast<int>(input)];
}

Point offset(double dx, double dy) {
    return {start.x + dx, start.y + dy};
}

std::vector<Event> controlArrow(std::uint16_t arrow) {
    return {keyEvent(59, true, 0x40000), keyEvent(arrow, true, 0x840000),
            keyEvent(arrow, false, 0x840000), keyEvent(59, false, 0x840000)};
}

Event panScroll(std::int32_t wheel1, std::int32_t wheel2, Point at) {
    Event e;
    e.type = EventType::scrollWheel;
    e.location = at;
    e.verticalScroll = {0, Fixed16_16::fromWhole(wheel1), wheel1};
    e.horizontalScroll = {0, Fixed16_16::fromWhole(wheel2), wheel2};
    e.isContinuous = true;
    e.sourceUserData = Event::scrollMarker;
    return e;
}

// Where the pointer is once the hold has reached each stage.
Point pointerIn(From from) {
    switch (from) {
        case From::idle:
        case From::tracking:
            return start;
        case From::executed:
            return offset(30, 0);
        case From::prepared:
            return offset(0, 30);
        case From::pan:
            return offset(-30, 0);
    }
    return start;
}

// Where each movement goes.
Point target(Input input) {
    switch (input) {
        case Input::movementBelowThreshold:
            return offset(10, 0);
        case Input::movementOverThresholdRight:
            return offset(30, 0);
        case Input::movementOverThresholdDown:
            return offset(0, 30);
        case Input::movementOverThresholdLeft:
            return offset(-40, 0);
        case Input::movementAfterHoldDelay:
            return offset(2, 0);
        default:
            return start;
    }
}

const std::string tracking7 = "🎮 Gesture tracking started for button 7";
const std::string nextSpace = "🎯 Executing gesture: Next Space";
const std::string spaceStep = "🎯 Space gesture executed (single step)";
const std::string prepared = "🎯 Prepared gesture: Mission Control";
const std::string panStarted = "🎯 Pan scroll mode started";
const std::string missionControl = "🎯 Executing gesture: Mission Control";

struct Row {
    From from;
    Input input;
    // The tap's decision on the input's event; none for stop, which is no event.
    std::optional<Decision> decision;
    std::vector<std::string> log;
    std::vector<Event> posted;  // within 0.01 s of the input
    int haptics;
    std::string stage;  // afterwards, as observeStage names it
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.from << " x " << row.input;
}

constexpr auto passed = Decision::passed;
constexpr auto swallowed = Decision::swallowed;
const std::vector<Event> none;

// Pan samples from the pan stage, which began 30 points left of the press point at 0.05 s:
// each movement is counted as 1/30 s. 40 points right: s = 0.545, gain 2.760, 110 points
// limited to 52; 60 right likewise; 30 right and 30 down: 84.3 each, limited; 10 left:
// s = 0.136, gain 2.135, 21.35 points, 21 posted; 32 right (at 0.2 s): 83, limited.
const std::vector<Row> stateTable = {
    // clang-format off
    {From::idle, Input::press,                      swallowed, {tracking7}, none, 0, "tracking"},
    {From::idle, Input::movementBelowThreshold,     passed, {}, none, 0, "idle"},
    {From::idle, Input::movementOverThresholdRight, passed, {}, none, 0, "idle"},
    {From::idle, Input::movementOverThresholdDown,  passed, {}, none, 0, "idle"},
    {From::idle, Input::movementOverThresholdLeft,  passed, {}, none, 0, "idle"},
    {From::idle, Input::movementAfterHoldDelay,     passed, {}, none, 0, "idle"},
    {From::idle, Input::release,                    passed, {}, none, 0, "idle"},
    {From::idle, Input::releaseOfAnotherButton,     passed, {}, none, 0, "idle"},
    {From::idle, Input::stop,                       std::nullopt, {}, none, 0, "idle"},

    {From::tracking, Input::press,                      swallowed, {tracking7}, none, 0, "tracking"},
    {From::tracking, Input::movementBelowThreshold,     passed, {}, none, 0, "tracking"},
    {From::tracking, Input::movementOverThresholdRight, swallowed, {nextSpace, spaceStep}, controlArrow(124), 1, "executed"},
    {From::tracking, Input::movementOverThresholdDown,  swallowed, {prepared}, none, 1, "prepared Mission Control"},
    {From::tracking, Input::movementOverThresholdLeft,  swallowed, {panStarted}, none, 1, "pan"},
    {From::tracking, Input::movementAfterHoldDelay,     swallowed, {panStarted}, none, 1, "pan"},
    // No gesture: the router replays the button's own click.
    {From::tracking, Input::release,                    swallowed, {}, replayedClicks(2, start), 0, "idle"},
    {From::tracking, Input::releaseOfAnotherButton,     passed, {}, none, 0, "tracking"},
    {From::tracking, Input::stop,                       std::nullopt, {}, none, 0, "idle"},

    {From::executed, Input::press,                      swallowed, {tracking7}, none, 0, "tracking"},
    {From::executed, Input::movementBelowThreshold,     passed, {}, none, 0, "executed"},
    {From::executed, Input::movementOverThresholdRight, passed, {}, none, 0, "executed"},
    {From::executed, Input::movementOverThresholdDown,  passed, {}, none, 0, "executed"},
    {From::executed, Input::movementOverThresholdLeft,  passed, {}, none, 0, "executed"},
    {From::executed, Input::movementAfterHoldDelay,     passed, {}, none, 0, "executed"},
    {From::executed, Input::release,                    swallowed, {}, none, 0, "idle"},
    {From::executed, Input::releaseOfAnotherButton,     passed, {}, none, 0, "executed"},
    {From::executed, Input::stop,                       std::nullopt, {}, none, 0, "idle"},

    // A press or stop drops the prepared gesture: it never runs.
    {From::prepared, Input::press,                      swallowed, {tracking7}, none, 0, "tracking"},
    {From::prepared, Input::movementBelowThreshold,     passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::movementOverThresholdRight, passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::movementOverThresholdDown,  passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::movementOverThresholdLeft,  passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::movementAfterHoldDelay,     passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::release,                    swallowed, {missionControl}, controlArrow(126), 0, "idle"},
    {From::prepared, Input::releaseOfAnotherButton,     passed, {}, none, 0, "prepared Mission Control"},
    {From::prepared, Input::stop,                       std::nullopt, {}, none, 0, "idle"},

    {From::pan, Input::press,                      swallowed, {tracking7}, none, 0, "tracking"},
    {From::pan, Input::movementBelowThreshold,     swallowed, {}, {panScroll(0, 52, offset(10, 0))}, 0, "pan"},
    {From::pan, Input::movementOverThresholdRight, swallowed, {}, {panScroll(0, 52, offset(30, 0))}, 0, "pan"},
    {From::pan, Input::movementOverThresholdDown,  swallowed, {}, {panScroll(52, 52, offset(0, 30))}, 0, "pan"},
    {From::pan, Input::movementOverThresholdLeft,  swallowed, {}, {panScroll(0, -21, offset(-40, 0))}, 0, "pan"},
    {From::pan, Input::movementAfterHoldDelay,     swallowed, {}, {panScroll(0, 52, offset(2, 0))}, 0, "pan"},
    {From::pan, Input::release,                    swallowed, {}, none, 0, "idle"},
    {From::pan, Input::releaseOfAnotherButton,     passed, {}, none, 0, "pan"},
    {From::pan, Input::stop,                       std::nullopt, {}, none, 0, "idle"},
    // clang-format on
};

class GestureHoldTableTest : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        world.platform.events.setCursorLocation(start);
        world.editProfile([](DeviceProfile& p) {
            p.gestureButtonNumbers = {2, 7};
            p.gestureActionsByButton[2].swipeLeftAction = GestureAction::panScroll;
        });
    }

    // Presses button 2 and takes the hold to `from`, 0.05 s after the press.
    void reach(From from) {
        if (from != From::idle) {
            ASSERT_EQ(world.press(2, start).decision, Decision::swallowed);
        }
        world.advance(0.05);
        if (from != From::idle && from != From::tracking) {
            ASSERT_EQ(world.move(pointerIn(from)).decision, Decision::swallowed);
        }
        world.takeLog();
        world.takePosts();
        world.takeHaptics();
    }

    std::optional<Decision> apply(Input input, Point pointer) {
        switch (input) {
            case Input::press:
                return world.press(7, pointer).decision;
            case Input::release:
                return world.release(2, pointer).decision;
            case Input::releaseOfAnotherButton:
                return world.release(3, pointer).decision;
            case Input::stop:
                world.gestures().stop();
                return std::nullopt;
            case Input::movementAfterHoldDelay:
                world.advance(0.1);
                return world.move(target(input)).decision;
            default:
                return world.move(target(input)).decision;
        }
    }

    // Names the stage of the hold of `button` from what it does: a movement that goes nowhere
    // is swallowed only in pan mode; the release's outcome tells idle, tracking and a decided
    // hold apart; and a prepared gesture runs 0.01 s after it. Ends any coast first, so only
    // the prepared gesture can post.
    std::string observeStage(std::int64_t button, Point pointer) {
        const bool panning = world.move(pointer).decision == Decision::swallowed;
        const ButtonUpOutcome outcome = world.gestures().handleButtonUp({}, button);
        world.gestures().stop();
        world.advance(0.01);
        const std::vector<std::string> log = world.takeLog();
        const std::vector<Event> posted = world.takePosts();
        if (!outcome.isGestureButton) return "idle";
        if (!outcome.didTriggerGesture) return "tracking";
        if (panning) return "pan";
        if (log == std::vector<std::string>{missionControl} && posted == controlArrow(126)) {
            return "prepared Mission Control";
        }
        return "executed";
    }

    EventTapWorld world;
};

TEST_P(GestureHoldTableTest, InputMovesTheHoldAndEmitsWhatTheTableSays) {
    const Row& row = GetParam();
    reach(row.from);
    world.advance(0.05);
    const Point pointer = pointerIn(row.from);

    EXPECT_EQ(apply(row.input, pointer), row.decision);
    world.advance(0.01);  // a prepared gesture runs 0.01 s after its release
    EXPECT_EQ(world.takeLog(), row.log);
    EXPECT_EQ(world.takePosts(), row.posted);
    EXPECT_EQ(world.takeHaptics().size(), static_cast<std::size_t>(row.haptics));

    const bool moved = row.input != Input::press && row.input != Input::release &&
                       row.input != Input::releaseOfAnotherButton && row.input != Input::stop;
    const std::int64_t held = row.input == Input::press ? 7 : 2;
    EXPECT_EQ(observeStage(held, moved ? target(row.input) : pointer), row.stage);
    world.takeHaptics();
    world.expectNothingElse();
}

INSTANTIATE_TEST_SUITE_P(EveryStageAndInput, GestureHoldTableTest, ::testing::ValuesIn(stateTable));

}  // namespace
}  // namespace corvel
