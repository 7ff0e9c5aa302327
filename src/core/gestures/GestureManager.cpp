#include "core/gestures/GestureManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "models/AppState.h"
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

std::shared_ptr<GestureManager> GestureManager::create(std::weak_ptr<AppState> appState,
                                                       const Services& services) {
    return std::make_shared<GestureManager>(ConstructionToken{}, std::move(appState), services);
}

GestureManager::GestureManager(ConstructionToken, std::weak_ptr<AppState> appState,
                               const Services& services)
    : appState_(std::move(appState)), services_(services) {}

bool GestureManager::handleButtonDown(const Event& event, std::int64_t buttonNumber) {
    const std::shared_ptr<AppState> state = appState_.lock();
    if (!state) return false;
    const DeviceProfile& profile = state->getActiveProfile();
    if (!profile.gesturesEnabled || !isGestureButtonOf(profile, buttonNumber)) return false;

    stopPanInertia(true);
    panTuningHoldDelay_ = DeviceProfile::holdToPanDelayRange.clamp(profile.holdToPanDelay);
    panTuningSensitivity_ = DeviceProfile::panSensitivityRange.clamp(profile.panSensitivity);
    panTuningInertiaDuration_ =
        DeviceProfile::panInertiaDurationRange.clamp(profile.panInertiaDuration);
    const auto actions = profile.gestureActionsByButton.find(static_cast<int>(buttonNumber));
    activeGestureActions_ = actions != profile.gestureActionsByButton.end()
                                ? actions->second
                                : ButtonGestureActions::standardSwipeSet();
    activeHoldToPanEnabled_ = profile.holdToPanEnabled;

    activeGestureButton_ = buttonNumber;
    gestureStartPoint_ = event.location;
    lastPanPoint_ = event.location;
    lastPanSampleTime_ = now();
    buttonDownTimestamp_ = lastPanSampleTime_;
    hasTriggeredGesture_ = false;
    pendingAction_.reset();
    isPanScrollMode_ = false;

    logLine("🎮 Gesture tracking started for button ", buttonNumber);
    return true;
}

// Runs for every pointer movement of a hold: before the decision it costs at most one clock
// read and a squared-distance comparison, and allocates nothing.
bool GestureManager::handleMouseMove(const Event& event) {
    if (!activeGestureButton_ || !gestureStartPoint_) return false;
    const Point location = event.location;

    if (isPanScrollMode_) {
        processPanScrollMovement(location);
        return true;
    }
    // Before the distance test: once the delay has passed, any movement at all starts panning.
    if (activeHoldToPanEnabled_ && !hasTriggeredGesture_ &&
        now() - buttonDownTimestamp_ >= panTuningHoldDelay_) {
        enterPanMode(location);
        return true;
    }

    const double dx = location.x - gestureStartPoint_->x;
    const double dy = location.y - gestureStartPoint_->y;
    if (dx * dx + dy * dy <= gestureThresholdSquared) return false;
    if (hasTriggeredGesture_) return false;  // one decision per hold

    decideGesture(dx, dy, location);
    return true;
}

void GestureManager::decideGesture(double dx, double dy, Point location) {
    // Equal magnitudes count as vertical. y grows downward, so moving down the screen selects
    // the swipe-up action.
    const bool horizontal = std::abs(dx) > std::abs(dy);
    const GestureAction action = horizontal ? (dx > 0 ? activeGestureActions_.swipeRightAction
                                                      : activeGestureActions_.swipeLeftAction)
                                            : (dy > 0 ? activeGestureActions_.swipeUpAction
                                                      : activeGestureActions_.swipeDownAction);

    if (action == GestureAction::panScroll) {
        enterPanMode(location);
        return;
    }
    if (horizontal &&
        (action == GestureAction::nextSpace || action == GestureAction::previousSpace)) {
        // Space steps run during the hold so the desktop follows the hand.
        hasTriggeredGesture_ = true;
        pendingAction_.reset();
        triggerGesture(action);
        Log::line("🎯 Space gesture executed (single step)");
    } else {
        pendingAction_ = action;
        hasTriggeredGesture_ = true;
        logLine("🎯 Prepared gesture: ", enumText(action).display);
    }
    playHapticFeedback();
}

ButtonUpOutcome GestureManager::handleButtonUp(const Event& /*event*/, std::int64_t buttonNumber) {
    if (!activeGestureButton_ || *activeGestureButton_ != buttonNumber) return {};

    const bool triggered = hasTriggeredGesture_;
    const std::optional<GestureAction> prepared = pendingAction_;
    const bool wasPanning = isPanScrollMode_;

    // Movement gathered but not yet scrolled still counts toward the release velocity.
    if (wasPanning && (std::abs(panPendingRawX_) > 0.001 || std::abs(panPendingRawY_) > 0.001)) {
        emitPendingPanSample(now());
    }

    // Velocity, carries and the pan settings stay: the inertia uses them.
    activeGestureButton_.reset();
    gestureStartPoint_.reset();
    lastPanPoint_.reset();
    lastPanSampleTime_ = 0.0;
    buttonDownTimestamp_ = 0.0;
    hasTriggeredGesture_ = false;
    pendingAction_.reset();
    activeGestureActions_ = ButtonGestureActions::standardSwipeSet();
    activeHoldToPanEnabled_ = false;
    isPanScrollMode_ = false;

    if (wasPanning) startPanInertiaIfNeeded();
    if (prepared) {
        // The task keeps the manager alive until it has run its own checks.
        services_.runLoop.postAfter(
            preparedGestureDelay,
            [self = shared_from_this(), action = *prepared] { self->runPreparedGesture(action); });
    }
    return {true, triggered};
}

// A prepared gesture comes due after its release; by then the switch may be off or the tap
// stopped, and then it is dropped silently.
void GestureManager::runPreparedGesture(GestureAction action) {
    const std::shared_ptr<AppState> state = appState_.lock();
    if (!state || !state->isEnabled.get() || !state->isEventTapRunning.get()) return;
    triggerGesture(action);
}

void GestureManager::stop() {
    stopPanInertia(true);
    activeGestureButton_.reset();
    gestureStartPoint_.reset();
    lastPanPoint_.reset();
    hasTriggeredGesture_ = false;
    pendingAction_.reset();
    activeHoldToPanEnabled_ = false;
    isPanScrollMode_ = false;
}

namespace {

// Room for the longest prefix with a display name or a 64-bit number.
using LineBuffer = std::array<char, 160>;

// Copies as much of `text` as fits after `used` characters; returns the new length.
std::size_t appendTo(LineBuffer& buffer, std::size_t used, std::string_view text) {
    const std::size_t size = std::min(text.size(), buffer.size() - used);
    std::memcpy(buffer.data() + used, text.data(), size);
    return used + size;
}

}  // namespace

void GestureManager::logLine(std::string_view prefix, std::string_view text) {
    LineBuffer buffer;
    const std::size_t size = appendTo(buffer, appendTo(buffer, 0, prefix), text);
    Log::line(std::string_view(buffer.data(), size));
}

void GestureManager::logLine(std::string_view prefix, std::int64_t number) {
    LineBuffer buffer;
    const std::size_t used = appendTo(buffer, 0, prefix);
    const auto [end, error] =
        std::to_chars(buffer.data() + used, buffer.data() + buffer.size(), number);
    const std::size_t size =
        error == std::errc{} ? static_cast<std::size_t>(end - buffer.data()) : used;
    Log::line(std::string_view(buffer.data(), size));
}

void GestureManager::playHapticFeedback() {
    services_.feedback.performHaptic(HapticPattern::levelChange, HapticTiming::now);
}

}  // namespace corvel
