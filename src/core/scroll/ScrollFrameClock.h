// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/scroll/ScrollFrameHandler.h"
#include "platform/Clock.h"
#include "platform/DisplayLink.h"
#include "platform/Point.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "platform/Screens.h"
#include "platform/Timer.h"

namespace corvel {

class ScrollDisplayTarget;

// Paces a glide: one frame per refresh of the screen under the pointer, on that screen's display
// link where the system has them and on a repeating timer otherwise, and nothing at all while
// idle. Each frame measures the time since the previous one (at most 0.05 s, so a stalled frame
// slows a glide rather than letting it jump) and hands it to the handler; when the handler
// reports that the glide settled, the clock pauses and keeps the link for the next glide.
//
// Made through `create` because the display link and the timer refer back to it weakly. The
// handler is held weakly too: the engine owns the clock, never the other way round.
class ScrollFrameClock : public std::enable_shared_from_this<ScrollFrameClock> {
    struct Token {};  // only `create` can make one

  public:
    static constexpr double maximumFrameStepSeconds = 0.05;
    static constexpr int minimumFramesPerSecond = 30;
    // The lowest rate a link may drop to never exceeds this.
    static constexpr int linkRangeMinimumCeiling = 60;
    static constexpr int timerFramesPerSecondWithoutScreen = 60;

    static std::shared_ptr<ScrollFrameClock> create(const Clock& clock, RunLoop& runLoop,
                                                    Screens& screens,
                                                    std::weak_ptr<ScrollFrameHandler> handler);
    ~ScrollFrameClock();
    ScrollFrameClock(const ScrollFrameClock&) = delete;
    ScrollFrameClock& operator=(const ScrollFrameClock&) = delete;

    // Makes sure frames are coming for the screen under `location` (points), the pointer position
    // of the wheel event; `nowSeconds` is that event's media-clock time.
    void startAnimation(Point location, double nowSeconds);
    // One frame, to be shown at `frameTimeSeconds` (media clock).
    void tick(double frameTimeSeconds);
    // Stops frames; a display link is kept, paused, for the next glide.
    void pauseAnimation();
    // Stops frames and discards the display link.
    void invalidateAnimator();
    // The screen for a point: the one showing it, else the main screen, else the first.
    std::optional<Screen> screenAt(Point location) const;

    bool isAnimating() const { return isAnimating_; }
    // Media-clock seconds of the last frame processed; 0 while stopped.
    double lastFrameTime() const { return lastFrameTime_; }
    const std::shared_ptr<DisplayLink>& displayLink() const { return displayLink_; }
    std::optional<std::uint32_t> displayID() const { return displayID_; }
    bool hasFallbackTimer() const { return static_cast<bool>(fallbackTimer_); }

    // The range a link asks for on a screen reporting `maximumFramesPerSecond`.
    static FrameRateRange frameRateRange(int maximumFramesPerSecond);

    // Use `create`.
    ScrollFrameClock(Token, const Clock& clock, RunLoop& runLoop, Screens& screens,
                     std::weak_ptr<ScrollFrameHandler> handler);

  private:
    void startOnDisplayLink(const Screen& screen, double nowSeconds);
    void startOnTimer(const std::optional<Screen>& screen, double nowSeconds);
    void stopTimer();

    const Clock& clock_;
    RunLoop& runLoop_;
    Screens& screens_;
    std::weak_ptr<ScrollFrameHandler> handler_;

    double lastFrameTime_ = 0.0;  // seconds, media clock
    bool isAnimating_ = false;
    std::shared_ptr<DisplayLink> displayLink_;
    std::optional<std::uint32_t> displayID_;
    std::shared_ptr<Timer> fallbackTimer_;
    std::shared_ptr<ScrollDisplayTarget> displayTarget_;
};

}  // namespace corvel
