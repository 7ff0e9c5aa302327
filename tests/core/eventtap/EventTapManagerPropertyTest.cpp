// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/eventtap/EventTapManager.h"
#include "core/eventtap/EventTapWorld.h"

namespace corvel {
namespace {

constexpr std::int64_t firstButton = 2;
constexpr std::int64_t lastButton = 8;
constexpr int stepsPerRun = 3000;

// One physical mouse with buttons 2...8, driven at random through the session tap, and the
// guarantees that must hold whatever the sequence: clicks are never halved, nothing is left
// pending after stop, no click is replayed twice.
class RandomSession {
  public:
    explicit RandomSession(std::uint64_t seed) : rng_(seed) { world_.editProfile(randomProfile()); }

    void run() {
        for (int step = 0; step < stepsPerRun && !::testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            const int pick = uniform(0, 99);
            if (pick < 18)
                pressSomeButton();
            else if (pick < 36)
                releaseSomeButton();
            else if (pick < 70)
                movePointer();
            else if (pick < 76)
                wheel();
            else if (pick < 80)
                leftOrRightPress();
            else if (pick < 92)
                world_.advance(uniform(0, 300) / 1000.0);
            else if (pick < 95)
                stop();
            else if (pick < 99)
                world_.manager->start();
            else
                toggleSwitch();  // rarer: each toggle rewrites the settings file
        }
        world_.advance(5.0);
        checkReplayedClicks();
    }

    int swallowedPresses() const { return swallowedPresses_; }
    int replayedClicks() const { return replayedClicks_; }

  private:
    struct Held {
        bool down = false;
        bool pressSwallowed = false;
        bool pressPassedWithSwitchOn = false;
        // No stop and no switch change since the press.
        bool undisturbed = false;
        bool stoppedSincePress = false;
    };

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return uniform(0, 99) < percent; }
    template <class E>
    E randomCase() {
        const auto& cases = allCases<E>();
        return cases[static_cast<std::size_t>(uniform(0, static_cast<int>(cases.size()) - 1))]
            .value;
    }

    std::function<void(DeviceProfile&)> randomProfile() {
        return [this](DeviceProfile& p) {
            p.gesturesEnabled = chance(85);
            p.holdToPanEnabled = chance(50);
            p.holdToPanDelay = uniform(0, 600) / 1000.0;
            p.gestureButtonNumbers.clear();
            p.gestureActionsByButton.clear();
            for (int b = firstButton; b <= lastButton; ++b) {
                if (!chance(35)) continue;
                p.gestureButtonNumbers.push_back(b);
                if (chance(80)) {
                    p.gestureActionsByButton[b] = {
                        randomCase<GestureAction>(), randomCase<GestureAction>(),
                        randomCase<GestureAction>(), randomCase<GestureAction>()};
                }
            }
            for (ButtonAction* action :
                 {&p.button2Action, &p.button3Action, &p.button4Action, &p.button5Action}) {
                *action = randomCase<ButtonAction>();
            }
            for (int b = firstButton; b <= 5; ++b) {
                if (chance(50)) {
                    p.buttonShortcuts[b] = {static_cast<std::uint16_t>(uniform(0, 120)),
                                            static_cast<std::uint64_t>(uniform(0, 0x1F)) << 17,
                                            "k"};
                }
            }
        };
    }

    Held& held(std::int64_t button) { return held_[static_cast<std::size_t>(button)]; }

    std::int64_t pickButton(bool down) {
        std::vector<std::int64_t> candidates;
        for (std::int64_t b = firstButton; b <= lastButton; ++b) {
            if (held(b).down == down) candidates.push_back(b);
        }
        if (candidates.empty()) return 0;
        return candidates[static_cast<std::size_t>(
            uniform(0, static_cast<int>(candidates.size()) - 1))];
    }

    void pressSomeButton() {
        const std::int64_t button = pickButton(false);
        if (button == 0) return;
        const Passage passage = world_.press(button, pointer_);
        Held& h = held(button);
        h.down = true;
        h.pressSwallowed = !passage.output.has_value();
        h.pressPassedWithSwitchOn = passage.output.has_value() && world_.state->isEnabled.get();
        h.undisturbed = world_.state->isEnabled.get() && world_.platform.events.tapCount() != 0;
        h.stoppedSincePress = false;
        if (h.pressSwallowed) {
            ++swallowedPresses_;
        } else {
            EXPECT_EQ(passage.output, passage.input) << "a passing press is unchanged";
        }
    }

    void releaseSomeButton() {
        const std::int64_t button = pickButton(true);
        if (button == 0) return;
        const std::size_t postsBefore = world_.platform.events.posts().size();
        const Passage passage = world_.release(button, pointer_);
        const Held h = held(button);
        held(button) = {};

        int replays = 0;
        const auto& posts = world_.platform.events.posts();
        for (std::size_t i = postsBefore; i < posts.size(); ++i) {
            if (isReplayedDown(posts[i].event)) ++replays;
        }
        replayedClicks_ += replays;
        EXPECT_LE(replays, 1) << "a release replays at most one click";
        if (h.pressSwallowed && h.undisturbed) {
            EXPECT_FALSE(passage.output.has_value()) << "release of a swallowed press passed";
        }
        if (h.pressPassedWithSwitchOn) {
            EXPECT_TRUE(passage.output.has_value()) << "release of a passed press swallowed";
            EXPECT_EQ(replays, 0);
        }
        if (h.stoppedSincePress) {
            EXPECT_TRUE(passage.output.has_value()) << "stop must drop a held button's action";
        }
        if (passage.output) {
            EXPECT_EQ(*passage.output, passage.input);
        }
    }

    void movePointer() {
        const int jump = chance(10) ? 200 : 20;
        pointer_.x += uniform(-jump, jump);
        pointer_.y += uniform(-jump, jump);
        const std::int64_t dragging = pickButton(true);
        const Event event = Event::mouse(
            dragging ? EventType::otherMouseDragged : EventType::mouseMoved, pointer_, dragging);
        const Passage passage = world_.platform.events.inject(event);
        if (passage.output) {
            EXPECT_EQ(*passage.output, event);
        }
        if (!world_.manager->gestureManager().activeGestureButton()) {
            EXPECT_TRUE(passage.output.has_value()) << "movement with no gesture button held";
        }
    }

    void wheel() {
        Event event = Event::pixelScroll(0, 0, pointer_);
        event.isContinuous = false;
        event.verticalScroll.lineDelta = uniform(-3, 3);
        event.horizontalScroll.lineDelta = uniform(-1, 1);
        const Passage passage = world_.platform.events.inject(event);
        // The engine passes a wheel event untouched or swallows it; never changes it.
        if (passage.output) {
            EXPECT_EQ(*passage.output, event);
        }
        if (!world_.state->isEnabled.get()) {
            EXPECT_TRUE(passage.output.has_value());
        }
    }

    void leftOrRightPress() {
        const bool left = chance(50);
        const Event event = Event::mouse(
            left ? EventType::leftMouseDown : EventType::rightMouseDown, pointer_, left ? 0 : 1);
        EXPECT_EQ(world_.platform.events.inject(event).output, event);
    }

    void stop() {
        world_.manager->stop();
        EXPECT_EQ(world_.platform.events.tapCount(), 0u);
        EXPECT_EQ(world_.manager->gestureManager().activeGestureButton(), std::nullopt);
        EXPECT_FALSE(world_.state->isEventTapRunning.get());
        for (Held& h : held_) {
            h.undisturbed = false;
            h.stoppedSincePress = h.down;
        }
    }

    void toggleSwitch() {
        world_.state->isEnabled = !world_.state->isEnabled.get();
        for (Held& h : held_)
            h.undisturbed = false;
    }

    static bool isReplayedDown(const Event& e) {
        return e.type == EventType::otherMouseDown &&
               e.sourceUserData == Event::replayedClickMarker;
    }

    // Every replayed click is a down and an up of one button, posted together, and passes our
    // own tap untouched when it comes round.
    void checkReplayedClicks() {
        const auto& posts = world_.platform.events.posts();
        int downs = 0;
        for (std::size_t i = 0; i < posts.size(); ++i) {
            if (!isReplayedDown(posts[i].event)) continue;
            ++downs;
            ASSERT_LT(i + 1, posts.size());
            EXPECT_EQ(posts[i + 1].event.type, EventType::otherMouseUp);
            EXPECT_EQ(posts[i + 1].event.buttonNumber, posts[i].event.buttonNumber);
            EXPECT_EQ(posts[i + 1].event.sourceUserData, Event::replayedClickMarker);
        }
        EXPECT_EQ(downs, replayedClicks_) << "replayed clicks only come from releases";
        for (const Passage& passage : world_.platform.events.passages()) {
            if (passage.input.sourceUserData != Event::replayedClickMarker) continue;
            EXPECT_EQ(passage.output, passage.input);
        }
    }

    EventTapWorld world_;
    std::mt19937_64 rng_;
    std::array<Held, lastButton + 1> held_{};
    Point pointer_{400, 300};
    int swallowedPresses_ = 0;
    int replayedClicks_ = 0;
};

TEST(EventTapManagerPropertyTest, RandomSessionsNeverHalveAClickOrReplayItTwice) {
    int swallowed = 0;
    int replayed = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        RandomSession session(seed);
        session.run();
        swallowed += session.swallowedPresses();
        replayed += session.replayedClicks();
    }
    // The sequences must actually exercise the paths the guarantees are about.
    EXPECT_GT(swallowed, 500);
    EXPECT_GT(replayed, 100);
}

}  // namespace
}  // namespace corvel
