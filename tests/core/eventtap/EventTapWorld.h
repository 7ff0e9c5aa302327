// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/eventtap/EventTapManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {

using Passage = SimEventServices::Passage;
using Decision = SimEventServices::Decision;
using TimedEvent = SimEventServices::TimedEvent;

// Failures show the fields that matter to routing rather than raw bytes.
inline void PrintTo(const Event& e, std::ostream* out) {
    *out << "{type " << static_cast<std::uint32_t>(e.type) << " at (" << e.location.x << ", "
         << e.location.y << ") button " << e.buttonNumber << " key " << e.keyCode
         << (e.keyDown ? " down" : "") << " flags 0x" << std::hex << e.flags << " user 0x"
         << e.sourceUserData << std::dec << " wheel " << e.verticalScroll.lineDelta << "/"
         << e.horizontalScroll.lineDelta << "}";
}

// Synthetic keys and clicks come from the hardware source unless a test makes it fail.
inline Event keyEvent(std::uint16_t keyCode, bool down, std::uint64_t flags,
                      EventSourceState source = EventSourceState::hidSystem) {
    Event key = Event::keyboard(keyCode, down);
    key.flags = flags;
    key.source = source;
    return key;
}

inline Event replayedClick(EventType type, std::int64_t button, Point at,
                           EventSourceState source = EventSourceState::hidSystem) {
    Event click = Event::mouse(type, at, button);
    click.sourceUserData = Event::replayedClickMarker;
    click.source = source;
    return click;
}

// Both halves of a replayed click of `button` at `at`.
inline std::vector<Event> replayedClicks(std::int64_t button, Point at) {
    return {replayedClick(EventType::otherMouseDown, button, at),
            replayedClick(EventType::otherMouseUp, button, at)};
}

// A simulated world with the router wired and its tap installed, in a few lines. The world is
// also the sink: posted events, log lines, haptics, launched processes and opened applications
// are recorded; a test takes what it expects, and at the end nothing else may be left.
struct EventTapWorld : SimulatedApp {
    ScopedLogCapture log;
    std::shared_ptr<AppState> state = makeState();
    std::shared_ptr<RoutingState> routing = routingOf(state);
    std::shared_ptr<EventTapManager> manager = EventTapManager::create(
        routing, EventTapManager::Services::of(platform.inputLoop.services()));

    std::size_t postsTaken = 0;
    std::size_t logTaken = 0;
    std::size_t hapticsTaken = 0;
    std::size_t launchesTaken = 0;
    std::size_t appsTaken = 0;
    std::size_t locationsTaken = 0;

    explicit EventTapWorld(bool startTap = true) {
        state->isEnabled = true;
        if (startTap) manager->start();
        log.clear();
    }

    GestureManager& gestures() { return manager->gestureManager(); }

    // What routes by the state goes away (the state itself may stay).
    void dropRouting() {
        routing.reset();
        forgetRouting();
    }

    // Edits the profile in force, as the settings window would.
    void editProfile(const std::function<void(DeviceProfile&)>& edit) {
        DeviceProfile profile = state->getActiveProfile();
        edit(profile);
        state->updateProfile(profile, "");
    }

    // --- input ---
    Passage press(std::int64_t button, Point at = {100, 100}) {
        return platform.events.inject(Event::mouse(EventType::otherMouseDown, at, button));
    }
    Passage release(std::int64_t button, Point at = {100, 100}) {
        return platform.events.inject(Event::mouse(EventType::otherMouseUp, at, button));
    }
    Passage move(Point to) {
        return platform.events.inject(Event::mouse(EventType::mouseMoved, to, 0));
    }
    Passage drag(Point to, std::int64_t button) {
        return platform.events.inject(Event::mouse(EventType::otherMouseDragged, to, button));
    }
    // Lets posted events come round and deferred work run, up to `seconds` from now.
    void advance(double seconds = 0.0) { platform.runLoop.advanceBy(seconds); }

    // --- sink ---
    std::vector<TimedEvent> takeTimedPosts() {
        const auto& posts = platform.events.posts();
        std::vector<TimedEvent> taken(posts.begin() + static_cast<std::ptrdiff_t>(postsTaken),
                                      posts.end());
        postsTaken = posts.size();
        return taken;
    }
    std::vector<Event> takePosts() {
        std::vector<Event> events;
        for (const auto& posted : takeTimedPosts())
            events.push_back(posted.event);
        return events;
    }
    std::vector<std::string> takeLog() { return takeFrom(log.lines(), logTaken); }
    std::vector<SimFeedback::Haptic> takeHaptics() {
        return takeFrom(platform.feedback.haptics, hapticsTaken);
    }
    std::vector<SimWorkspace::Launch> takeLaunches() {
        return takeFrom(platform.workspace.launches, launchesTaken);
    }
    std::vector<std::string> takeOpenedApplications() {
        return takeFrom(platform.workspace.openedApplications, appsTaken);
    }
    std::vector<std::string> takeOpenedLocations() {
        return takeFrom(platform.workspace.openedLocations, locationsTaken);
    }

    // Nothing was emitted beyond what the test took.
    void expectNothingElse() {
        EXPECT_TRUE(takePosts().empty()) << "unexpected posted events";
        EXPECT_TRUE(takeLog().empty()) << "unexpected log lines";
        EXPECT_TRUE(takeHaptics().empty()) << "unexpected haptics";
        EXPECT_TRUE(takeLaunches().empty()) << "unexpected processes";
        EXPECT_TRUE(takeOpenedApplications().empty()) << "unexpected applications";
        EXPECT_TRUE(takeOpenedLocations().empty()) << "unexpected locations";
    }

  private:
    template <class T>
    static std::vector<T> takeFrom(const std::vector<T>& all, std::size_t& taken) {
        std::vector<T> rest(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
        taken = all.size();
        return rest;
    }
};

// Fixture base: every scenario ends by checking that nothing else was emitted.
struct EventTapTest : ::testing::Test {
    EventTapWorld world;
    void TearDown() override { world.expectNothingElse(); }
};

}  // namespace corvel
