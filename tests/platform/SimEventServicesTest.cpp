// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimEventServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sim/SimPlatform.h"

namespace corvel {
namespace {

using Decision = SimEventServices::Decision;
using Origin = SimEventServices::Origin;

constexpr EventMask routedTypes =
    eventMaskOf({EventType::leftMouseDown, EventType::rightMouseDown, EventType::mouseMoved,
                 EventType::scrollWheel, EventType::otherMouseDown, EventType::otherMouseUp,
                 EventType::otherMouseDragged});

// A tap callback whose decision each test scripts; it records what it saw and whether it was
// ever entered while already running.
struct ScriptedHandler : EventTapHandler {
    std::function<std::optional<Event>(const Event&)> decide = [](const Event& e) { return e; };
    std::vector<Event> received;
    int depth = 0;
    int deepest = 0;

    std::optional<Event> handleTappedEvent(const Event& event) override {
        ++depth;
        deepest = std::max(deepest, depth);
        received.push_back(event);
        auto result = decide(event);
        --depth;
        return result;
    }
    void inputInterrupted() override { ++interruptions; }
    void mouseRemoved(std::uint64_t buttons, const std::optional<MouseID>&) override {
        removedButtons.push_back(buttons);
    }
    void tapLost(const std::string& reason) override { lostReasons.push_back(reason); }
    int interruptions = 0;
    std::vector<std::uint64_t> removedButtons;
    std::vector<std::string> lostReasons;
};

Event click(EventType type, std::int64_t button, std::int64_t marker = 0) {
    Event event = Event::mouse(type, {40, 50}, button);
    event.sourceUserData = marker;
    return event;
}

struct SimEventServicesTest : ::testing::Test {
    SimPlatform platform;
    SimEventServices& events = platform.events;
    ScriptedHandler handler;
};

TEST_F(SimEventServicesTest, TapIsRefusedWithoutAccessibilityAndInputThenGoesStraightOn) {
    platform.accessibility.trusted = false;
    EXPECT_EQ(events.createSessionTap(routedTypes, handler), nullptr);
    EXPECT_EQ(events.tapCount(), 0u);

    const auto passage = events.inject(click(EventType::otherMouseDown, 2));
    EXPECT_EQ(passage.decision, Decision::untapped);
    EXPECT_TRUE(handler.received.empty());
    EXPECT_EQ(events.applicationEvents().size(), 1u);

    platform.accessibility.trusted = true;
    auto tap = events.createSessionTap(routedTypes, handler);
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->isEnabled()) << "a new tap is enabled";
    EXPECT_EQ(events.tapCount(), 1u);
    EXPECT_EQ(events.tapMask(), routedTypes);
    EXPECT_EQ(events.tapCreateAttempts(), 2);
}

TEST_F(SimEventServicesTest, CallbackPassesChangesOrSwallowsTappedTypesOnly) {
    handler.decide = [](const Event& e) -> std::optional<Event> {
        if (e.type == EventType::otherMouseDown) return std::nullopt;
        if (e.type == EventType::scrollWheel) {
            Event changed = e;
            changed.flags = EventFlags::shift;
            return changed;
        }
        return e;
    };
    auto tap = events.createSessionTap(routedTypes, handler);

    const Event down = click(EventType::otherMouseDown, 4);
    const Event wheel = Event::pixelScroll(3, 0);
    const Event left = click(EventType::leftMouseDown, 0);
    const Event key = Event::keyboard(0, true);

    EXPECT_EQ(events.inject(down).decision, Decision::swallowed);
    const auto wheelPassage = events.inject(wheel);
    EXPECT_EQ(wheelPassage.decision, Decision::passed);
    ASSERT_TRUE(wheelPassage.output);
    EXPECT_EQ(wheelPassage.output->flags, EventFlags::shift);
    EXPECT_EQ(events.inject(left).output, left);
    EXPECT_EQ(events.inject(key).decision, Decision::untapped) << "key events are not in the mask";

    EXPECT_EQ(handler.received, (std::vector<Event>{down, wheel, left}));
    ASSERT_EQ(events.applicationEvents().size(), 3u);
    EXPECT_EQ(events.applicationEvents()[0].event, *wheelPassage.output);
    EXPECT_EQ(events.applicationEvents()[2].event, key);
}

TEST_F(SimEventServicesTest, PostedEventsAreTimedAndComeBackThroughTheTapInOrderOnTheNextTurn) {
    // Like a release that replays a click: the release is swallowed, the click posted.
    handler.decide = [&](const Event& e) -> std::optional<Event> {
        if (e.sourceUserData == Event::replayedClickMarker) return e;
        if (e.type == EventType::otherMouseUp) {
            events.post(click(EventType::otherMouseDown, 3, Event::replayedClickMarker));
            platform.clock.sleep(0.009);
            events.post(click(EventType::otherMouseUp, 3, Event::replayedClickMarker));
            return std::nullopt;
        }
        return e;
    };
    auto tap = events.createSessionTap(routedTypes, handler);
    platform.runLoop.advanceTo(1.5);

    const auto release = events.inject(click(EventType::otherMouseUp, 3));
    EXPECT_EQ(release.decision, Decision::swallowed);
    ASSERT_EQ(events.posts().size(), 2u);
    EXPECT_DOUBLE_EQ(events.posts()[0].time, 1.5);
    EXPECT_DOUBLE_EQ(events.posts()[1].time, 1.509);
    EXPECT_EQ(handler.received.size(), 1u) << "posting never re-enters the callback";
    EXPECT_EQ(events.waitingPostCount(), 2u);

    // Input arriving before the loop turns queues behind the posted events.
    const Event move = Event::mouse(EventType::mouseMoved, {7, 8}, 0);
    events.inject(move);
    platform.runLoop.runPending();

    EXPECT_EQ(handler.deepest, 1);
    ASSERT_EQ(handler.received.size(), 4u);
    EXPECT_EQ(handler.received[1].type, EventType::otherMouseDown);
    EXPECT_EQ(handler.received[2].type, EventType::otherMouseUp);
    EXPECT_EQ(handler.received[3], move);
    const auto& passages = events.passages();
    ASSERT_EQ(passages.size(), 4u);
    EXPECT_EQ(passages[1].origin, Origin::posted);
    EXPECT_EQ(passages[2].origin, Origin::posted);
    EXPECT_EQ(passages[3].origin, Origin::injected);
    ASSERT_EQ(events.applicationEvents().size(), 3u);
    EXPECT_EQ(events.applicationEvents()[0].event.sourceUserData, Event::replayedClickMarker);
    EXPECT_EQ(events.cursorLocation(), (Point{7, 8}));
}

TEST_F(SimEventServicesTest, EventsPostedWhileHandlingPostedEventsWaitForALaterTurn) {
    int echoes = 0;
    handler.decide = [&](const Event& e) -> std::optional<Event> {
        if (e.sourceUserData == Event::scrollMarker && echoes < 2) {
            ++echoes;
            Event next = Event::pixelScroll(echoes + 1, 0);
            next.sourceUserData = Event::scrollMarker;
            events.post(next);
        }
        return e;
    };
    auto tap = events.createSessionTap(routedTypes, handler);
    Event first = Event::pixelScroll(1, 0);
    first.sourceUserData = Event::scrollMarker;
    events.post(first);

    platform.runLoop.post([&] { EXPECT_EQ(handler.received.size(), 1u); });
    platform.runLoop.runPending();

    ASSERT_EQ(handler.received.size(), 3u);
    EXPECT_EQ(handler.received[2].verticalScroll.pointDelta, 3);
    EXPECT_EQ(handler.deepest, 1);
    EXPECT_EQ(events.waitingPostCount(), 0u);
}

TEST_F(SimEventServicesTest, DisabledTapsCallbackGetsTheNoticeBeforeTheNextEvent) {
    bool reenable = true;
    std::unique_ptr<EventTap> tap;
    handler.decide = [&](const Event& e) -> std::optional<Event> {
        if (e.type == EventType::tapDisabledByTimeout ||
            e.type == EventType::tapDisabledByUserInput) {
            if (reenable) tap->setEnabled(true);
        }
        return e;
    };
    tap = events.createSessionTap(routedTypes, handler);
    const Event move = Event::mouse(EventType::mouseMoved, {1, 2}, 0);

    events.disableTap(SimEventServices::DisabledBy::timeout);
    EXPECT_FALSE(events.tapEnabled());
    EXPECT_TRUE(handler.received.empty()) << "the notice waits for the next event";
    EXPECT_EQ(events.inject(move).decision, Decision::passed);
    ASSERT_EQ(handler.received.size(), 2u);
    EXPECT_EQ(handler.received[0].type, EventType::tapDisabledByTimeout);
    EXPECT_EQ(handler.received[1], move);

    reenable = false;
    events.disableTap(SimEventServices::DisabledBy::userInput);
    EXPECT_EQ(events.inject(move).decision, Decision::untapped);
    EXPECT_EQ(events.inject(move).decision, Decision::untapped);
    ASSERT_EQ(handler.received.size(), 3u) << "one notice, then nothing while disabled";
    EXPECT_EQ(handler.received[2].type, EventType::tapDisabledByUserInput);
    EXPECT_EQ(events.noticesDelivered().size(), 2u);
}

// As on the real system: input goes past the disabled tap until the run loop hands the
// callback its notice.
TEST_F(SimEventServicesTest, NoticeOnTheRunLoopLetsEarlierInputBypassTheDisabledTap) {
    events.noticeDelivery = SimEventServices::NoticeDelivery::onRunLoop;
    std::unique_ptr<EventTap> tap;
    handler.decide = [&](const Event& e) -> std::optional<Event> {
        if (e.type == EventType::tapDisabledByTimeout) tap->setEnabled(true);
        return e;
    };
    tap = events.createSessionTap(routedTypes, handler);
    const Event release = click(EventType::otherMouseUp, 2);
    const Event move = Event::mouse(EventType::mouseMoved, {1, 2}, 0);

    events.disableTap(SimEventServices::DisabledBy::timeout);
    const auto bypassed = events.inject(release);
    EXPECT_EQ(bypassed.decision, Decision::untapped);
    EXPECT_EQ(bypassed.output, release);
    EXPECT_TRUE(handler.received.empty()) << "neither the release nor the notice yet";

    platform.runLoop.runPending();
    ASSERT_EQ(handler.received.size(), 1u);
    EXPECT_EQ(handler.received[0].type, EventType::tapDisabledByTimeout);
    EXPECT_TRUE(events.tapEnabled());
    EXPECT_EQ(events.inject(move).decision, Decision::passed);
    ASSERT_EQ(handler.received.size(), 2u);
    EXPECT_EQ(handler.received[1], move);
    EXPECT_EQ(events.noticesDelivered().size(), 1u);
}

TEST_F(SimEventServicesTest, RemovingTheTapStopsDeliveryEvenOfEventsAlreadyPosted) {
    auto tap = events.createSessionTap(routedTypes, handler);
    events.post(Event::pixelScroll(5, 0));
    tap.reset();
    platform.runLoop.runPending();
    EXPECT_EQ(events.inject(click(EventType::otherMouseDown, 2)).decision, Decision::untapped);

    EXPECT_TRUE(handler.received.empty());
    EXPECT_EQ(events.tapCount(), 0u);
    EXPECT_EQ(events.applicationEvents().size(), 2u);

    // A callback that removes its own tap finishes its call and is not called again.
    tap = events.createSessionTap(routedTypes, handler);
    handler.decide = [&](const Event&) -> std::optional<Event> {
        tap.reset();
        return std::nullopt;
    };
    EXPECT_EQ(events.inject(click(EventType::otherMouseDown, 2)).decision, Decision::swallowed);
    EXPECT_EQ(events.inject(click(EventType::otherMouseDown, 2)).decision, Decision::untapped);
    EXPECT_EQ(handler.received.size(), 1u);
}

TEST_F(SimEventServicesTest, PostsWithoutAccessibilityAreRecordedButDiscarded) {
    platform.accessibility.trusted = false;
    events.post(Event::keyboard(100, true));
    platform.runLoop.runPending();
    EXPECT_EQ(events.posts().size(), 1u);
    EXPECT_EQ(events.discardedPostCount(), 1u);
    EXPECT_TRUE(events.passages().empty());
    EXPECT_TRUE(events.applicationEvents().empty());
}

TEST_F(SimEventServicesTest, EventSourceFailuresAreScriptedPerState) {
    events.failHidSystemSource = true;
    EXPECT_FALSE(events.createEventSource(EventSourceState::hidSystem));
    const auto fallback = events.createEventSource(EventSourceState::combinedSession);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->state, EventSourceState::combinedSession);
    events.failCombinedSessionSource = true;
    EXPECT_FALSE(events.createEventSource(EventSourceState::combinedSession));
    EXPECT_EQ(events.sourceRequests(),
              (std::vector<EventSourceState>{EventSourceState::hidSystem,
                                             EventSourceState::combinedSession,
                                             EventSourceState::combinedSession}));
}

TEST_F(SimEventServicesTest, QueuedPostsAfterDestructionAreDroppedSafely) {
    SimAccessibility accessibility;
    auto services =
        std::make_unique<SimEventServices>(platform.clock, platform.runLoop, accessibility);
    services->post(Event::pixelScroll(1, 0));
    services.reset();
    platform.runLoop.runPending();  // must not touch the destroyed services
    EXPECT_EQ(platform.runLoop.pendingCount(), 0u);
}

}  // namespace
}  // namespace corvel
