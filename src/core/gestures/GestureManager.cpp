// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gestures/GestureManager.h"

#include <algorithm>

#include "core/gestures/GestureLog.h"
#include "core/routing/RoutingState.h"
#include "models/DeviceProfile.h"
#include "platform/Log.h"

namespace corvel {

namespace {

// Gesture buttons are limited to 2...31 whatever a profile lists, so every tracked button has
// a slot in the router's fixed table of pending actions.
bool isGestureButtonOf(const DeviceProfile& profile, std::int64_t buttonNumber) {
    if (buttonNumber < DeviceProfile::firstGestureButton ||
        buttonNumber > DeviceProfile::lastGestureButton) {
        return false;
    }
    const auto& buttons = profile.gestureButtonNumbers;
    return std::find(buttons.begin(), buttons.end(), static_cast<int>(buttonNumber)) !=
           buttons.end();
}

}  // namespace

std::shared_ptr<GestureManager> GestureManager::create(std::weak_ptr<RoutingState> routing,
                                                       const Services& services) {
    return std::make_shared<GestureManager>(ConstructionToken{}, std::move(routing), services);
}

GestureManager::GestureManager(ConstructionToken, std::weak_ptr<RoutingState> routing,
                               const Services& services)
    : routing_(std::move(routing)),
      services_(services),
      actions_(routing_, {services.events, services.accessibility, services.desktopActions}),
      pan_(PanMotion::create(routing_, hold_,
                             {services.events, services.clock, services.runLoop})) {}

bool GestureManager::handleButtonDown(const Event& event, std::int64_t buttonNumber) {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing) return false;
    const DeviceProfile& profile = routing->profileFor(event);
    if (!profile.gesturesEnabled || !isGestureButtonOf(profile, buttonNumber)) return false;
    const GestureHold pressed =
        GestureHold::pressed(profile, buttonNumber, event.device, event.location, now());
    return advanceHold(HoldInput::press, event.location, &pressed);
}

// Runs for every pointer movement of a hold: before the decision it costs at most one clock
// read and a squared-distance comparison, and allocates nothing.
bool GestureManager::handleMouseMove(const Event& event) {
    if (!hold_.isHeld()) return false;
    return advanceHold(hold_.movementInput(event.location, services_.clock), event.location);
}

ButtonUpOutcome GestureManager::handleButtonUp(const Event& /*event*/, std::int64_t buttonNumber) {
    // Another button's release leaves the hold alone.
    if (!hold_.isHeld() || hold_.button != buttonNumber) return {};
    const bool triggered = hold_.hasTriggeredGesture();
    advanceHold(HoldInput::release, {});
    return {true, triggered};
}

void GestureManager::stop() {
    advanceHold(HoldInput::stop, {});
}

std::optional<GestureManager::EndedHold> GestureManager::endHoldOfAnotherMouse(
    const std::optional<MouseID>& device) {
    if (!hold_.isHeld() || hold_.device == device) return std::nullopt;
    const EndedHold ended{hold_.button, hold_.device, hold_.hasTriggeredGesture()};
    stop();
    return ended;
}

bool GestureManager::advanceHold(HoldInput input, Point location, const GestureHold* pressed) {
    using Stage = GestureHold::Stage;

    // In every stage a press begins a new hold, dropping whatever the old one had prepared or
    // panned, and stop ends the hold. Both end a coast and clear its motion.
    if (input == HoldInput::press) {
        pan_->stopPanInertia(true);
        hold_ = *pressed;
        GestureLog::line("🎮 Gesture tracking started for button ", hold_.button);
        return true;
    }
    if (input == HoldInput::stop) {
        pan_->stopPanInertia(true);
        hold_ = GestureHold{};
        return true;
    }

    switch (hold_.stage) {
        case Stage::idle:
            return false;  // nothing is held: movements pass, a release is someone else's

        case Stage::tracking:
            switch (input) {
                case HoldInput::movementBelowThreshold:
                    return false;
                case HoldInput::movementAfterHoldDelay:
                    hold_.stage = Stage::pan;
                    enterPanMode(location);
                    return true;
                case HoldInput::movementOverThreshold:
                    break;
                case HoldInput::release:  // no gesture: the caller runs the button's own action
                    hold_ = GestureHold{};
                    return true;
                case HoldInput::press:
                case HoldInput::stop:
                    return true;  // handled above for every stage
            }
            // The one decision of the hold: the direction's action.
            if (const auto [action, horizontal] = hold_.directionTo(location);
                action == GestureAction::panScroll) {
                hold_.stage = Stage::pan;
                enterPanMode(location);
            } else if (horizontal && (action == GestureAction::nextSpace ||
                                      action == GestureAction::previousSpace)) {
                // Space steps run during the hold so the desktop follows the hand.
                hold_.stage = Stage::executed;
                actions_.triggerGesture(action);
                Log::line("🎯 Space gesture executed (single step)");
                playHapticFeedback();
            } else {
                hold_.stage = Stage::prepared;
                hold_.preparedAction = action;
                GestureLog::line("🎯 Prepared gesture: ", enumText(action).display);
                playHapticFeedback();
            }
            return true;

        case Stage::executed:
        case Stage::prepared:
            if (input != HoldInput::release) return false;  // decided: movements pass again
            if (hold_.stage == Stage::prepared) {
                // The task keeps the manager alive until it has run its own checks.
                services_.runLoop.postAfter(preparedGestureDelay, [self = shared_from_this(),
                                                                   action = hold_.preparedAction] {
                    self->runPreparedGesture(action);
                });
            }
            hold_ = GestureHold{};
            return true;

        case Stage::pan:
            if (input != HoldInput::release) {
                pan_->processPanScrollMovement(location);
                return true;
            }
            pan_->endPanMode();
            hold_ = GestureHold{};
            return true;
    }
    return false;
}

// A prepared gesture comes due after its release; by then the switch may be off or the tap
// stopped, and then it is dropped silently.
void GestureManager::runPreparedGesture(GestureAction action) {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing || !routing->isEnabled() || !routing->isTapRunning()) return;
    actions_.triggerGesture(action);
}

void GestureManager::enterPanMode(Point location) {
    pan_->enterPanMode(location);
    Log::line("🎯 Pan scroll mode started");
    playHapticFeedback();
}

void GestureManager::playHapticFeedback() {
    services_.feedback.performHaptic(HapticPattern::levelChange, HapticTiming::now);
}

}  // namespace corvel
