// Pan mode of GestureManager: while the gesture button is held, pointer movement scrolls the
// page in any direction, with inertia after the release.
//
// Entering and stopping are in place; turning movement into scroll events and the inertia
// that follows arrive with the pan-scrolling work. Until then a hold in pan mode swallows its
// movement and scrolls nothing.

#include "core/gestures/GestureManager.h"
#include "platform/Log.h"

namespace corvel {

// The movement between the press and `location` is not scrolled.
void GestureManager::enterPanMode(Point location) {
    hasTriggeredGesture_ = true;  // the button's own action will not run
    pendingAction_.reset();
    isPanScrollMode_ = true;
    lastPanPoint_ = location;
    lastPanSampleTime_ = now();
    panVelocityX_ = 0.0;
    panVelocityY_ = 0.0;
    panPendingRawX_ = 0.0;
    panPendingRawY_ = 0.0;
    Log::line("🎯 Pan scroll mode started");
    playHapticFeedback();
}

// Arrives with pan scrolling: gathers the movement and posts coalesced scroll samples.
void GestureManager::processPanScrollMovement(Point /*currentLocation*/) {}

// Arrives with pan scrolling: turns the gathered movement into one scroll event.
void GestureManager::emitPendingPanSample(double /*now*/) {}

// Arrives with pan inertia: starts the inertia timer after a fast enough release.
void GestureManager::startPanInertiaIfNeeded() {}

// Arrives with pan inertia: one step of the decaying scroll.
void GestureManager::tickPanInertia() {}

// Arrives with pan scrolling: posts whole pixels and keeps the fractions.
void GestureManager::postPanScrollDelta(double /*scrollDeltaY*/, double /*scrollDeltaX*/) {}

void GestureManager::stopPanInertia(bool resetMotion) {
    if (panInertiaTimer_) {
        panInertiaTimer_->invalidate();
        panInertiaTimer_.reset();
    }
    panInertiaLastTick_ = 0.0;
    panInertiaAccumulator_ = 0.0;
    if (!resetMotion) return;
    panCarryX_ = 0.0;
    panCarryY_ = 0.0;
    panVelocityX_ = 0.0;
    panVelocityY_ = 0.0;
    panPendingRawX_ = 0.0;
    panPendingRawY_ = 0.0;
}

}  // namespace corvel
