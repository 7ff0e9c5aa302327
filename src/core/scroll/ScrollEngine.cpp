// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/routing/RoutingState.h"
#include "models/DeviceProfile.h"

namespace corvel {

namespace {

// The motion on one axis in wheel lines: the whole line delta when there is one, else the
// fixed-point delta with its fraction, else the pixel delta.
double axisDelta(const ScrollAxisDeltas& deltas) {
    if (deltas.lineDelta != 0) return static_cast<double>(deltas.lineDelta);
    if (const double fixed = deltas.fixedPtDelta.toDouble(); fixed != 0.0) return fixed;
    return static_cast<double>(deltas.pointDelta);
}

bool hasPhase(const Event& event) {
    return event.scrollPhase != ScrollPhase::none || event.momentumPhase != MomentumPhase::none;
}

}  // namespace

std::shared_ptr<ScrollEngine> ScrollEngine::create(std::weak_ptr<RoutingState> routing,
                                                   const Services& services) {
    auto engine = std::make_shared<ScrollEngine>(Token{}, std::move(routing), services);
    engine->frameClock_ =
        ScrollFrameClock::create(services.clock, services.runLoop, services.screens, engine);
    // A glide never continues into an application that has just come to the front.
    engine->appActivationObserver_ = services.workspace.applicationActivated().subscribe(
        [weakEngine = std::weak_ptr<ScrollEngine>(engine)] {
            if (auto self = weakEngine.lock()) self->cancelScrolling();
        });
    return engine;
}

ScrollEngine::ScrollEngine(Token, std::weak_ptr<RoutingState> routing, const Services& services)
    : routing_(std::move(routing)), clock_(services.clock), events_(services.events) {}

ScrollEngine::~ScrollEngine() {
    appActivationObserver_.cancel();
    cancelScrolling();
}

std::uint64_t ScrollEngine::passthroughEventFlags(std::uint64_t flags) {
    constexpr std::uint64_t passing = EventFlags::shift | EventFlags::control | EventFlags::option |
                                      EventFlags::command | EventFlags::secondaryFn;
    return flags & passing;
}

const ScrollEngine::Preset& ScrollEngine::presetFor(ScrollPreset preset) {
    const auto index = static_cast<std::size_t>(preset);
    return index < presets.size() ? presets[index] : presets[0];
}

double ScrollEngine::responseTimeFor(ScrollPreset preset, double smoothness) {
    const double s = std::clamp(smoothness, minimumSmoothness, maximumSmoothness);
    return (std::pow(s, responseTimeExponent) * responseTimeSpanSeconds + responseTimeBaseSeconds) *
           presetFor(preset).responseFactor;
}

std::optional<Event> ScrollEngine::processScrollEvent(const Event& event) {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing || !routing->isEnabled()) return event;
    // Our own glide coming back through the tap.
    if (event.sourceUserData == Event::scrollMarker) return event;
    // A trackpad or touch mouse scrolls smoothly by itself; its gesture wins over our glide.
    if (hasPhase(event)) {
        cancelScrolling();
        return event;
    }
    double linesY = axisDelta(event.verticalScroll);
    double linesX = axisDelta(event.horizontalScroll);
    if (linesY == 0.0 && linesX == 0.0) return event;
    // Another mouse's notch ends this glide and begins its own, with its own feel.
    endGlideOfAnotherMouse(event.device);
    glideDevice_ = event.device;

    // Read once, here: the reference is not kept past this block.
    const DeviceProfile& profile = routing->profileFor(event);
    const bool invert = profile.invertScrollDirection;
    const double smoothness = profile.smoothness;
    const double strength =
        std::clamp(profile.scrollPresetStrength, minimumStrength, maximumStrength);
    const ScrollPreset presetChoice = profile.scrollPreset;
    if (invert) {
        linesY = -linesY;
        linesX = -linesX;
    }
    const std::uint64_t flags = passthroughEventFlags(event.flags);

    const double now = clock_.mediaTime();
    const ScrollSession::InputResult input = session_.receiveInput(now, event.location, flags);
    post(input.events);
    double previousAttenuation = lastInputAttenuation_;
    if (input.interruptsMotion) {
        // Scrolling again elsewhere after a pause starts afresh instead of finishing the old glide.
        resetAxes();
        previousAttenuation = fullAttenuation;
    }
    const double attenuation =
        (flags & EventFlags::option) != 0 ? optionScrollAttenuation : fullAttenuation;
    attenuate(previousAttenuation, attenuation);
    lastInputAttenuation_ = attenuation;

    const double gain = strength * presetFor(presetChoice).gainPixelsPerLine;
    responseTime_ = responseTimeFor(presetChoice, smoothness);
    // The limit ignores the attenuation, so fine mode can still build up a long queue.
    const double queueLimit = queueLimitLines * gain;
    vertical_.add(linesY * gain * attenuation, queueLimit);
    horizontal_.add(linesX * gain * attenuation, queueLimit);
    frameClock_->startAnimation(event.location, now);
    return std::nullopt;
}

void ScrollEngine::attenuate(double previousAttenuation, double attenuation) {
    if (!(previousAttenuation > attenuation)) return;
    const double factor = attenuation / previousAttenuation;
    vertical_.scale(factor);
    horizontal_.scale(factor);
}

bool ScrollEngine::isGliding() const {
    return session_.stage != ScrollSession::Stage::idle ||
           (frameClock_ && frameClock_->isAnimating());
}

// As a cancel ends a glide, with its closing event, except that the frame clock runs on: the
// other mouse's glide begins on it at once.
void ScrollEngine::endGlideOfAnotherMouse(const std::optional<MouseID>& device) {
    if (device == glideDevice_ || !isGliding()) return;
    post(session_.finish(true));
    resetAxes();
    lastInputAttenuation_ = fullAttenuation;
}

void ScrollEngine::cancelScrolling() {
    post(session_.finish(true));
    if (frameClock_) frameClock_->invalidateAnimator();
    resetAxes();
    lastInputAttenuation_ = fullAttenuation;
    // The response time stays: it only matters once input sets it again.
}

void ScrollEngine::resetAxes() {
    vertical_ = {};
    horizontal_ = {};
}

ScrollFrameOutcome ScrollEngine::handleScrollFrame(double deltaTimeSeconds,
                                                   double frameTimeSeconds) {
    if (routing_.expired()) {
        cancelScrolling();
        return ScrollFrameOutcome::settled;  // nothing moves any more
    }
    const std::int32_t pixelsY =
        vertical_.pixels(vertical_.advance(deltaTimeSeconds, responseTime_));
    const std::int32_t pixelsX =
        horizontal_.pixels(horizontal_.advance(deltaTimeSeconds, responseTime_));
    post(session_.advance(pixelsY, pixelsX, frameTimeSeconds));
    if (vertical_.isAtRest() && horizontal_.isAtRest()) {
        post(session_.finish(false));
        return ScrollFrameOutcome::settled;
    }
    return ScrollFrameOutcome::moving;
}

void ScrollEngine::post(const ScrollSessionEvents& events) {
    for (const ScrollSessionEvent& sessionEvent : events) {
        // Made without a source, an event sits at the pointer, not where the session began.
        Event event =
            Event::pixelScroll(sessionEvent.pointY, sessionEvent.pointX, events_.cursorLocation());
        event.sourceUserData = Event::scrollMarker;
        event.isContinuous = true;
        event.scrollPhase = sessionEvent.scrollPhase.value_or(ScrollPhase::none);
        event.momentumPhase = sessionEvent.momentumPhase;
        event.flags = sessionEvent.flags;
        events_.post(event);
    }
}

}  // namespace corvel
