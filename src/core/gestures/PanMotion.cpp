// SPDX-License-Identifier: GPL-3.0-or-later
// Pan scroll events are posted with the same marker as the smooth-scrolling glides, so the
// scroll engine lets them through when they come round the tap. They carry no phases: to an
// application they look like a continuous device scrolling freely.

#include "core/gestures/PanMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/gestures/PanTuning.h"
#include "core/routing/RoutingState.h"

namespace corvel {

namespace {

// Whole pixels of `value`, truncated toward zero and limited to the signed 32-bit range. NaN
// gives 0 rather than an undefined conversion.
std::int32_t wholePixels(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

double limitStep(double points) {
    return std::clamp(points, -PanTuning::stepLimit, PanTuning::stepLimit);
}

}  // namespace

std::shared_ptr<PanMotion> PanMotion::create(std::weak_ptr<RoutingState> routing,
                                             const GestureHold& hold, const Services& services) {
    return std::make_shared<PanMotion>(ConstructionToken{}, std::move(routing), hold, services);
}

PanMotion::PanMotion(ConstructionToken, std::weak_ptr<RoutingState> routing,
                     const GestureHold& hold, const Services& services)
    : routing_(std::move(routing)), hold_(hold), services_(services) {}

// The hold has just entered its pan stage. The movement between the press and `location` is
// not scrolled.
void PanMotion::enterPanMode(Point location) {
    lastPanPoint_ = location;
    lastPanSampleTime_ = now();
    panVelocityX_ = 0.0;
    panVelocityY_ = 0.0;
    panPendingRawX_ = 0.0;
    panPendingRawY_ = 0.0;
    // The carries are left alone: the press has cleared them.
}

// Runs for every pointer movement in pan mode. A jitter below the movement floor costs one
// subtraction per axis and no clock read.
void PanMotion::processPanScrollMovement(Point currentLocation) {
    if (!lastPanPoint_) {
        lastPanPoint_ = currentLocation;
        lastPanSampleTime_ = now();
        return;
    }
    const double dx = currentLocation.x - lastPanPoint_->x;
    const double dy = currentLocation.y - lastPanPoint_->y;
    lastPanPoint_ = currentLocation;
    if (std::abs(dx) < PanTuning::movementFloor && std::abs(dy) < PanTuning::movementFloor) return;

    stopPanInertia(false);  // the hand has taken over from a coast
    panPendingRawX_ += dx;
    panPendingRawY_ += dy;

    // Coalesce: at most one event per output interval unless the movement is long.
    const double t = now();
    const bool wait = lastPanSampleTime_ > 0.0 &&
                      t - lastPanSampleTime_ < PanTuning::outputInterval &&
                      std::hypot(panPendingRawX_, panPendingRawY_) < PanTuning::coalescingDistance;
    if (!wait) emitPendingPanSample(t);
}

void PanMotion::emitPendingPanSample(double now) {
    if (std::abs(panPendingRawX_) <= PanTuning::pendingFloor &&
        std::abs(panPendingRawY_) <= PanTuning::pendingFloor) {
        return;  // not a sample: its time is not taken either
    }
    const double dt = lastPanSampleTime_ > 0.0
                          ? std::clamp(now - lastPanSampleTime_, PanTuning::shortestSampleInterval,
                                       PanTuning::longestSampleInterval)
                          : PanTuning::shortestSampleInterval;
    lastPanSampleTime_ = now;

    const double px = panPendingRawX_;
    const double py = panPendingRawY_;
    panPendingRawX_ = 0.0;
    panPendingRawY_ = 0.0;

    const double normalisedSpeed = std::hypot(px, py) / dt / PanTuning::speedScale;
    const double gain = PanTuning::gain(normalisedSpeed, hold_.panSensitivity);
    const double stepX = limitStep(gain * px);
    const double stepY = limitStep(gain * py);

    panVelocityX_ =
        PanTuning::newVelocityWeight * (stepX / dt) + PanTuning::oldVelocityWeight * panVelocityX_;
    panVelocityY_ =
        PanTuning::newVelocityWeight * (stepY / dt) + PanTuning::oldVelocityWeight * panVelocityY_;
    postPanScrollDelta(stepY, stepX);
}

void PanMotion::endPanMode() {
    // Movement gathered but not yet scrolled still counts toward the release velocity.
    if (std::abs(panPendingRawX_) > PanTuning::pendingFloor ||
        std::abs(panPendingRawY_) > PanTuning::pendingFloor) {
        emitPendingPanSample(now());
    }
    startPanInertiaIfNeeded();
}

// Called after the release has flushed the last gathered movement, so that movement counts
// toward the release speed. The coast keeps the hold's inertia setting: the hold ends now.
void PanMotion::startPanInertiaIfNeeded() {
    coastInertiaDuration_ = hold_.panInertiaDuration;
    if (std::hypot(panVelocityX_, panVelocityY_) <
        PanTuning::inertiaThreshold(coastInertiaDuration_)) {
        panVelocityX_ = 0.0;
        panVelocityY_ = 0.0;  // the carries stay until the next press
        return;
    }
    // The coast begins once the release has been handled completely. The motion is held
    // weakly: a router that has gone, with its gesture manager, leaves nothing to coast.
    services_.runLoop.post([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock()) self->beginPanInertia();
    });
}

void PanMotion::beginPanInertia() {
    if (!isCoastingAllowed()) return;  // the velocity keeps its value until the next press
    // A press since the release has already ended this coast: a button is tracked again, or
    // the velocity was cleared (by that press or by stop).
    if (hold_.isHeld() || std::hypot(panVelocityX_, panVelocityY_) <
                              PanTuning::inertiaThreshold(coastInertiaDuration_)) {
        return;
    }
    stopPanInertia(false);
    // Common modes: the coast goes on while a menu tracks or a window is resized.
    panInertiaTimer_ = services_.runLoop.scheduleTimer(
        PanTuning::timerPeriod, true, RunLoop::Mode::commonModes, [weakSelf = weak_from_this()] {
            if (const auto self = weakSelf.lock()) self->tickPanInertia();
        });
}

bool PanMotion::isCoastingAllowed() const {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    return routing && routing->isEnabled() && routing->isTapRunning();
}

void PanMotion::tickPanInertia() {
    // With the switch off or the tap stopped, nothing more may reach the session.
    if (!isCoastingAllowed()) {
        stopPanInertia(true);
        return;
    }
    const double t = now();
    if (panInertiaLastTick_ == 0.0) {
        panInertiaLastTick_ = t;  // the first tick only starts the clock
        return;
    }
    panInertiaAccumulator_ +=
        std::clamp(t - panInertiaLastTick_, PanTuning::shortestTick, PanTuning::longestTick);
    panInertiaLastTick_ = t;

    const double speed = std::hypot(panVelocityX_, panVelocityY_);
    if (panInertiaAccumulator_ < PanTuning::stepCadence(speed)) return;
    const double dt = std::min(panInertiaAccumulator_, PanTuning::longestStep);
    panInertiaAccumulator_ = std::max(0.0, panInertiaAccumulator_ - dt);

    const double factor = std::exp(-PanTuning::decayRate(speed, coastInertiaDuration_) * dt);
    panVelocityX_ *= factor;
    panVelocityY_ *= factor;
    if (std::hypot(panVelocityX_, panVelocityY_) < PanTuning::stopSpeed(coastInertiaDuration_)) {
        stopPanInertia(true);  // the coast has ended: nothing is left over for the next one
        return;
    }
    postPanScrollDelta(limitStep(panVelocityY_ * dt), limitStep(panVelocityX_ * dt));
}

void PanMotion::stopPanInertia(bool resetMotion) {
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

// Down the screen (positive y) scrolls positive on wheel 1, to the right positive on wheel 2.
void PanMotion::postPanScrollDelta(double scrollDeltaY, double scrollDeltaX) {
    const double totalY = scrollDeltaY + panCarryY_;
    const double totalX = scrollDeltaX + panCarryX_;
    const std::int32_t pixelsY = wholePixels(totalY);
    const std::int32_t pixelsX = wholePixels(totalX);
    // A non-finite total would poison every later event; its fraction is dropped instead.
    panCarryY_ = std::isfinite(totalY) ? totalY - pixelsY : 0.0;
    panCarryX_ = std::isfinite(totalX) ? totalX - pixelsX : 0.0;
    if (pixelsY == 0 && pixelsX == 0) return;

    // Made without a source, the event sits at the pointer.
    Event event;
    event.type = EventType::scrollWheel;
    event.location = services_.events.cursorLocation();
    event.sourceUserData = Event::scrollMarker;
    event.isContinuous = true;
    event.verticalScroll.lineDelta = 0;
    event.horizontalScroll.lineDelta = 0;
    event.verticalScroll.pointDelta = pixelsY;
    event.horizontalScroll.pointDelta = pixelsX;
    event.verticalScroll.fixedPtDelta = Fixed16_16::fromWhole(pixelsY);
    event.horizontalScroll.fixedPtDelta = Fixed16_16::fromWhole(pixelsX);
    services_.events.post(event);
}

}  // namespace corvel
