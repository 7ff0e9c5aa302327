// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollFrameClock.h"

#include <algorithm>
#include <utility>

#include "core/scroll/ScrollDisplayTarget.h"

namespace corvel {

std::shared_ptr<ScrollFrameClock> ScrollFrameClock::create(
    const Clock& clock, RunLoop& runLoop, Screens& screens,
    std::weak_ptr<ScrollFrameHandler> handler) {
    auto frameClock =
        std::make_shared<ScrollFrameClock>(Token{}, clock, runLoop, screens, std::move(handler));
    // Made once: every display link of this clock calls through the same target.
    frameClock->displayTarget_ = std::make_shared<ScrollDisplayTarget>(frameClock);
    return frameClock;
}

ScrollFrameClock::ScrollFrameClock(Token, const Clock& clock, RunLoop& runLoop, Screens& screens,
                                   std::weak_ptr<ScrollFrameHandler> handler)
    : clock_(clock), runLoop_(runLoop), screens_(screens), handler_(std::move(handler)) {}

ScrollFrameClock::~ScrollFrameClock() {
    invalidateAnimator();
}

FrameRateRange ScrollFrameClock::frameRateRange(int maximumFramesPerSecond) {
    const int rate = std::max(maximumFramesPerSecond, minimumFramesPerSecond);
    const double preferred = rate;
    return FrameRateRange{static_cast<double>(std::min(rate, linkRangeMinimumCeiling)), preferred,
                          preferred};
}

std::optional<Screen> ScrollFrameClock::screenAt(Point location) const {
    const auto all = screens_.screens();
    if (const auto display = screens_.displayContaining(location)) {
        const auto match = std::find_if(all.begin(), all.end(),
                                        [&](const Screen& s) { return s.number == display; });
        if (match != all.end()) return *match;
    }
    if (auto main = screens_.mainScreen()) return main;
    if (!all.empty()) return all.front();
    return std::nullopt;
}

void ScrollFrameClock::startAnimation(Point location, double nowSeconds) {
    const std::optional<Screen> screen = screenAt(location);
    if (screen && screens_.displayLinksAvailable()) {
        startOnDisplayLink(*screen, nowSeconds);
    } else {
        startOnTimer(screen, nowSeconds);
    }
}

void ScrollFrameClock::startOnDisplayLink(const Screen& screen, double nowSeconds) {
    // Two screens without a number count as the same screen.
    if (!displayLink_ || displayID_ != screen.number) {
        invalidateAnimator();
        displayLink_ = screens_.createDisplayLink(screen, displayTarget_);
        displayLink_->setPreferredFrameRateRange(frameRateRange(screen.maximumFramesPerSecond));
        displayLink_->setPaused(true);
        displayID_ = screen.number;
    }
    if (!isAnimating_) lastFrameTime_ = nowSeconds;
    isAnimating_ = true;
    // A glide that began with no screen to be found runs on the timer; from here on the link
    // drives it alone, or every frame would be stepped twice.
    stopTimer();
    displayLink_->setPaused(false);
}

void ScrollFrameClock::startOnTimer(const std::optional<Screen>& screen, double nowSeconds) {
    if (isAnimating_) return;  // the running timer goes on
    // A link kept from an earlier glide stays paused while the timer drives this one.
    if (displayLink_) displayLink_->setPaused(true);
    lastFrameTime_ = nowSeconds;
    isAnimating_ = true;
    const int rate = screen ? std::max(screen->maximumFramesPerSecond, minimumFramesPerSecond)
                            : timerFramesPerSecondWithoutScreen;
    std::weak_ptr<ScrollFrameClock> weakSelf = weak_from_this();
    fallbackTimer_ =
        runLoop_.scheduleTimer(1.0 / rate, true, RunLoop::Mode::commonModes, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->tick(self->clock_.mediaTime());
            }
        });
}

void ScrollFrameClock::tick(double frameTimeSeconds) {
    if (!isAnimating_) return;
    const auto handler = handler_.lock();
    if (!handler) {
        // Nobody left to scroll for: stop rather than fire into nothing.
        invalidateAnimator();
        return;
    }
    const double deltaTime = std::min(frameTimeSeconds - lastFrameTime_, maximumFrameStepSeconds);
    if (!(deltaTime > 0.0)) return;  // also a repeated or earlier timestamp, or NaN
    lastFrameTime_ = frameTimeSeconds;
    if (handler->handleScrollFrame(deltaTime, frameTimeSeconds) == ScrollFrameOutcome::settled) {
        pauseAnimation();
    }
}

void ScrollFrameClock::pauseAnimation() {
    if (displayLink_) displayLink_->setPaused(true);
    stopTimer();
    isAnimating_ = false;
    lastFrameTime_ = 0.0;
}

void ScrollFrameClock::invalidateAnimator() {
    if (displayLink_) displayLink_->invalidate();
    displayLink_.reset();
    displayID_.reset();
    stopTimer();
    isAnimating_ = false;
    lastFrameTime_ = 0.0;
}

void ScrollFrameClock::stopTimer() {
    if (fallbackTimer_) fallbackTimer_->invalidate();
    fallbackTimer_.reset();
}

}  // namespace corvel
