// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel {
namespace {

using Stage = ScrollSession::Stage;

constexpr Point startedAt{100.0, 200.0};
constexpr Point elsewhere{300.0, 200.0};
constexpr std::uint64_t oldFlags = 0x20000;  // Shift
constexpr std::uint64_t newFlags = 0x80000;  // Option
// From 0 the gap boundary 0.14 is exactly 0.14 after the input, so `>=` is what is tested.
constexpr double lastInput = 0.0;
constexpr std::int32_t motionY = 5;
constexpr std::int32_t motionX = -2;

// Short names for the events a step produces; motion events carry (motionY, motionX), closing
// events (0, 0).
std::string describe(const ScrollSessionEvent& e) {
    if (e.scrollPhase) {
        switch (*e.scrollPhase) {
            case ScrollPhase::began:
                return "began";
            case ScrollPhase::changed:
                return "changed";
            case ScrollPhase::ended:
                return "ended";
            case ScrollPhase::cancelled:
                return "cancelled";
            case ScrollPhase::none:
                return "none";
        }
    }
    switch (e.momentumPhase) {
        case MomentumPhase::begin:
            return "momentumBegin";
        case MomentumPhase::continuing:
            return "momentumContinue";
        case MomentumPhase::end:
            return "momentumEnd";
        case MomentumPhase::none:
            break;
    }
    return "?";
}

bool isMotion(const std::string& name) {
    return name == "began" || name == "changed" || name == "momentumBegin" ||
           name == "momentumContinue";
}

enum class Input {
    inputWithinGap,
    inputWithinGapElsewhere,
    inputAfterGap,
    inputAfterGapElsewhere,
    frameWithMotionWithinGap,
    frameWithMotionAfterGap,
    frameWithoutMotionWithinGap,
    frameWithoutMotionAfterGap,
    finish,
    finishCancelled,
};

struct Row {
    Stage stage;
    bool hasEmitted;
    Input input;
    std::vector<std::string> events;
    Stage nextStage;
    bool nextHasEmitted;
    bool interruptsMotion = false;
};

ScrollSession sessionIn(Stage stage, bool hasEmitted) {
    ScrollSession session;
    if (stage == Stage::idle) return session;
    session.stage = stage;
    session.hasEmitted = hasEmitted;
    session.location = startedAt;
    session.flags = oldFlags;
    session.lastInputTime = lastInput;
    return session;
}

// Every stage (with and without motion emitted in it) against every input.
const std::vector<Row> stateTable = {
    // clang-format off
    {Stage::idle, false, Input::inputWithinGap,              {}, Stage::scrolling, false},
    {Stage::idle, false, Input::inputWithinGapElsewhere,     {}, Stage::scrolling, false},
    {Stage::idle, false, Input::inputAfterGap,               {}, Stage::scrolling, false},
    {Stage::idle, false, Input::inputAfterGapElsewhere,      {}, Stage::scrolling, false},
    {Stage::idle, false, Input::frameWithMotionWithinGap,    {}, Stage::idle, false},
    {Stage::idle, false, Input::frameWithMotionAfterGap,     {}, Stage::idle, false},
    {Stage::idle, false, Input::frameWithoutMotionWithinGap, {}, Stage::idle, false},
    {Stage::idle, false, Input::frameWithoutMotionAfterGap,  {}, Stage::idle, false},
    {Stage::idle, false, Input::finish,                      {}, Stage::idle, false},
    {Stage::idle, false, Input::finishCancelled,             {}, Stage::idle, false},

    {Stage::scrolling, false, Input::inputWithinGap,              {}, Stage::scrolling, false},
    {Stage::scrolling, false, Input::inputWithinGapElsewhere,     {}, Stage::scrolling, false},
    {Stage::scrolling, false, Input::inputAfterGap,               {}, Stage::scrolling, false},
    {Stage::scrolling, false, Input::inputAfterGapElsewhere,      {}, Stage::scrolling, false, true},
    {Stage::scrolling, false, Input::frameWithMotionWithinGap,    {"began"}, Stage::scrolling, true},
    {Stage::scrolling, false, Input::frameWithMotionAfterGap,     {"began"}, Stage::scrolling, true},
    {Stage::scrolling, false, Input::frameWithoutMotionWithinGap, {}, Stage::scrolling, false},
    {Stage::scrolling, false, Input::frameWithoutMotionAfterGap,  {}, Stage::scrolling, false},
    {Stage::scrolling, false, Input::finish,                      {}, Stage::idle, false},
    {Stage::scrolling, false, Input::finishCancelled,             {}, Stage::idle, false},

    {Stage::scrolling, true, Input::inputWithinGap,              {}, Stage::scrolling, true},
    {Stage::scrolling, true, Input::inputWithinGapElsewhere,     {}, Stage::scrolling, true},
    {Stage::scrolling, true, Input::inputAfterGap,               {"ended"}, Stage::scrolling, false},
    {Stage::scrolling, true, Input::inputAfterGapElsewhere,      {"ended"}, Stage::scrolling, false, true},
    {Stage::scrolling, true, Input::frameWithMotionWithinGap,    {"changed"}, Stage::scrolling, true},
    {Stage::scrolling, true, Input::frameWithMotionAfterGap,     {"ended", "momentumBegin"}, Stage::momentum, true},
    {Stage::scrolling, true, Input::frameWithoutMotionWithinGap, {}, Stage::scrolling, true},
    {Stage::scrolling, true, Input::frameWithoutMotionAfterGap,  {"ended"}, Stage::momentum, false},
    {Stage::scrolling, true, Input::finish,                      {"ended"}, Stage::idle, false},
    {Stage::scrolling, true, Input::finishCancelled,             {"cancelled"}, Stage::idle, false},

    {Stage::momentum, false, Input::inputWithinGap,              {}, Stage::scrolling, false},
    {Stage::momentum, false, Input::inputWithinGapElsewhere,     {}, Stage::scrolling, false, true},
    {Stage::momentum, false, Input::inputAfterGap,               {}, Stage::scrolling, false},
    {Stage::momentum, false, Input::inputAfterGapElsewhere,      {}, Stage::scrolling, false, true},
    {Stage::momentum, false, Input::frameWithMotionWithinGap,    {"momentumBegin"}, Stage::momentum, true},
    {Stage::momentum, false, Input::frameWithMotionAfterGap,     {"momentumBegin"}, Stage::momentum, true},
    {Stage::momentum, false, Input::frameWithoutMotionWithinGap, {}, Stage::momentum, false},
    {Stage::momentum, false, Input::frameWithoutMotionAfterGap,  {}, Stage::momentum, false},
    {Stage::momentum, false, Input::finish,                      {}, Stage::idle, false},
    {Stage::momentum, false, Input::finishCancelled,             {}, Stage::idle, false},

    {Stage::momentum, true, Input::inputWithinGap,              {"momentumEnd"}, Stage::scrolling, false},
    {Stage::momentum, true, Input::inputWithinGapElsewhere,     {"momentumEnd"}, Stage::scrolling, false, true},
    {Stage::momentum, true, Input::inputAfterGap,               {"momentumEnd"}, Stage::scrolling, false},
    {Stage::momentum, true, Input::inputAfterGapElsewhere,      {"momentumEnd"}, Stage::scrolling, false, true},
    {Stage::momentum, true, Input::frameWithMotionWithinGap,    {"momentumContinue"}, Stage::momentum, true},
    {Stage::momentum, true, Input::frameWithMotionAfterGap,     {"momentumContinue"}, Stage::momentum, true},
    {Stage::momentum, true, Input::frameWithoutMotionWithinGap, {}, Stage::momentum, true},
    {Stage::momentum, true, Input::frameWithoutMotionAfterGap,  {}, Stage::momentum, true},
    {Stage::momentum, true, Input::finish,                      {"momentumEnd"}, Stage::idle, false},
    {Stage::momentum, true, Input::finishCancelled,             {"momentumEnd"}, Stage::idle, false},
    // clang-format on
};

TEST(ScrollSessionTest, StateTable) {
    for (std::size_t i = 0; i < stateTable.size(); ++i) {
        const Row& row = stateTable[i];
        SCOPED_TRACE("row " + std::to_string(i));
        ScrollSession session = sessionIn(row.stage, row.hasEmitted);
        const ScrollSession before = session;

        ScrollSessionEvents events;
        bool interrupts = false;
        bool isInput = false;
        Point inputAt = startedAt;
        double time = lastInput + 0.1;
        switch (row.input) {
            case Input::inputWithinGapElsewhere:
                inputAt = elsewhere;
                [[fallthrough]];
            case Input::inputWithinGap:
                isInput = true;
                break;
            case Input::inputAfterGapElsewhere:
                inputAt = elsewhere;
                [[fallthrough]];
            case Input::inputAfterGap:
                isInput = true;
                time = lastInput + 0.14;
                break;
            case Input::frameWithMotionWithinGap:
                events = session.advance(motionY, motionX, time);
                break;
            case Input::frameWithMotionAfterGap:
                events = session.advance(motionY, motionX, lastInput + 0.14);
                break;
            case Input::frameWithoutMotionWithinGap:
                events = session.advance(0, 0, time);
                break;
            case Input::frameWithoutMotionAfterGap:
                events = session.advance(0, 0, lastInput + 0.14);
                break;
            case Input::finish:
                events = session.finish(false);
                break;
            case Input::finishCancelled:
                events = session.finish(true);
                break;
        }
        if (isInput) {
            const auto result = session.receiveInput(time, inputAt, newFlags);
            events = result.events;
            interrupts = result.interruptsMotion;
        }

        std::vector<std::string> names;
        for (const ScrollSessionEvent& e : events) {
            const std::string name = describe(e);
            names.push_back(name);
            EXPECT_EQ(e.pointY, isMotion(name) ? motionY : 0) << name;
            EXPECT_EQ(e.pointX, isMotion(name) ? motionX : 0) << name;
            EXPECT_EQ(e.momentumPhase == MomentumPhase::none, e.scrollPhase.has_value()) << name;
            // Made before the input is taken in, so a closing event belongs to the old gesture.
            EXPECT_EQ(e.location, before.location);
            EXPECT_EQ(e.flags, before.flags);
        }
        EXPECT_EQ(names, row.events);
        EXPECT_EQ(session.stage, row.nextStage);
        EXPECT_EQ(session.hasEmitted, row.nextHasEmitted);
        EXPECT_EQ(interrupts, row.interruptsMotion);

        if (isInput) {
            const bool newGesture = row.stage != Stage::scrolling || time - lastInput >= 0.14;
            EXPECT_EQ(session.location, newGesture ? inputAt : before.location);
            EXPECT_EQ(session.flags, newFlags);
            EXPECT_EQ(session.lastInputTime, time);
        } else if (row.nextStage == Stage::idle) {
            EXPECT_EQ(session, ScrollSession{}) << "idle is the fresh session";
        } else {
            EXPECT_EQ(session.location, before.location);
            EXPECT_EQ(session.flags, before.flags);
            EXPECT_EQ(session.lastInputTime, before.lastInputTime);
        }
    }
}

TEST(ScrollSessionTest, NewNotchDuringMomentumEndsItThenBeginsANewGesture) {
    ScrollSession session;
    session.receiveInput(0.0, startedAt, 0);
    session.advance(4, 0, 0.016);
    session.advance(2, 0, 0.15);  // ended + momentum begin
    ASSERT_EQ(session.stage, Stage::momentum);

    const auto input = session.receiveInput(0.2, startedAt, 0);
    ASSERT_EQ(input.events.size(), 1u);
    EXPECT_EQ(input.events[0].momentumPhase, MomentumPhase::end);
    EXPECT_FALSE(input.events[0].scrollPhase.has_value());
    EXPECT_FALSE(input.interruptsMotion);

    const auto frame = session.advance(3, 0, 0.21);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].scrollPhase, ScrollPhase::began);
    EXPECT_EQ(frame[0].pointY, 3);
}

TEST(ScrollSessionTest, EventsCarryTheLatestFlagsButTheLocationWhereTheGestureBegan) {
    ScrollSession session;
    session.receiveInput(0.0, startedAt, 0x20000);
    session.receiveInput(0.05, elsewhere, 0x120000);  // same gesture, pointer moved
    const auto events = session.advance(1, 1, 0.06);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].location, startedAt);
    EXPECT_EQ(events[0].flags, 0x120000u);
}

}  // namespace
}  // namespace corvel
