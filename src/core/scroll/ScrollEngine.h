// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/scroll/ScrollAxisDynamics.h"
#include "core/scroll/ScrollFrameClock.h"
#include "core/scroll/ScrollFrameHandler.h"
#include "core/scroll/ScrollSession.h"
#include "core/scroll/ScrollSessionEvent.h"
#include "models/ScrollPreset.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/EventServices.h"
#include "platform/MouseID.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/Workspace.h"

namespace corvel {

class RoutingState;

// Replaces the coarse line steps of a wheel mouse by smooth pixel scrolling. Each wheel event it
// takes over is swallowed and becomes queued distance on two axes, played out one frame at a time
// along a spring and posted as phased pixel scroll events that look like a trackpad gesture with
// momentum. Devices that scroll smoothly by themselves (their events carry phases) and the
// engine's own posted events pass untouched.
//
// Input loop only. Made through `create`: the frame clock and the activation observer refer
// back to the engine weakly, so it must live in a shared_ptr before they are set up.
class ScrollEngine : public ScrollFrameHandler, public std::enable_shared_from_this<ScrollEngine> {
    struct Token {};  // only `create` can make one

  public:
    // What the engine uses of the platform. Every service must outlive the engine: teardown
    // still posts the closing event of a glide.
    struct Services {
        const Clock& clock;
        RunLoop& runLoop;
        Screens& screens;
        EventServices& events;
        Workspace& workspace;
    };

    // The feel of a preset: how far one wheel line goes at strength 1, and how its spring's
    // response time scales.
    struct Preset {
        double gainPixelsPerLine;
        double responseFactor;
    };

    // Indexed by ScrollPreset: balanced, aggressive (48 × 1.35), extreme (48 × 1.85).
    static constexpr std::array<Preset, 3> presets{{{48.0, 0.8}, {64.8, 1.0}, {88.8, 1.2}}};
    static constexpr double minimumStrength = 0.5;
    static constexpr double maximumStrength = 2.0;
    static constexpr double minimumSmoothness = 0.0;
    static constexpr double maximumSmoothness = 1.0;
    // Response time = (smoothness^exponent × span + base) × the preset's response factor.
    static constexpr double responseTimeExponent = 1.3;
    static constexpr double responseTimeSpanSeconds = 0.068;
    static constexpr double responseTimeBaseSeconds = 0.022;
    // Used by frames until the first wheel input sets the response time.
    static constexpr double initialResponseTimeSeconds = 0.08;
    // No axis queues more than this many wheel lines' worth of distance (at full attenuation).
    static constexpr double queueLimitLines = 12.0;
    // Share of the distance a notch queues while Option is held (fine mode).
    static constexpr double optionScrollAttenuation = 0.18;
    static constexpr double fullAttenuation = 1.0;

    static std::shared_ptr<ScrollEngine> create(std::weak_ptr<RoutingState> routing,
                                                const Services& services);
    // Stops listening for activations, then cancels: a closing phase owed is still posted.
    ~ScrollEngine() override;
    ScrollEngine(const ScrollEngine&) = delete;
    ScrollEngine& operator=(const ScrollEngine&) = delete;

    // One wheel event from the tap: the event itself when it passes unchanged, nothing when it is
    // swallowed and replaced by smooth scrolling.
    std::optional<Event> processScrollEvent(const Event& event);
    // Stops all smooth scrolling at once, posting the closing phase if one is owed.
    void cancelScrolling();

    // The modifier flags kept on posted scroll events: Shift, Control, Option, Command and
    // secondary Fn; every other bit (Caps Lock, numeric pad, device bits) is dropped.
    static std::uint64_t passthroughEventFlags(std::uint64_t flags);
    // The preset for a profile's choice; an out-of-range value reads as the first preset.
    static const Preset& presetFor(ScrollPreset preset);
    // The spring response time for a preset at `smoothness` (clamped to 0...1).
    static double responseTimeFor(ScrollPreset preset, double smoothness);

    // A frame of the glide (called by the frame clock).
    ScrollFrameOutcome handleScrollFrame(double deltaTimeSeconds, double frameTimeSeconds) override;

    // Use `create`.
    ScrollEngine(Token, std::weak_ptr<RoutingState> routing, const Services& services);

  private:
    // A notch of `device` is taken over: a glide another mouse began ends first, as it ends when
    // another application comes to the front, so that two mice never share one.
    void endGlideOfAnotherMouse(const std::optional<MouseID>& device);
    bool isGliding() const;
    void resetAxes();
    // Shrinks what is left of the glide when the attenuation drops; never enlarges it.
    void attenuate(double previousAttenuation, double attenuation);
    void post(const ScrollSessionEvents& events);

    std::weak_ptr<RoutingState> routing_;
    const Clock& clock_;
    EventServices& events_;

    ScrollAxisDynamics vertical_;
    ScrollAxisDynamics horizontal_;
    ScrollSession session_;
    double responseTime_ = initialResponseTimeSeconds;  // seconds, the spring of every frame
    double lastInputAttenuation_ = fullAttenuation;
    // The mouse whose wheel began the glide under way; its profile shaped every notch of it.
    std::optional<MouseID> glideDevice_;

    std::shared_ptr<ScrollFrameClock> frameClock_;
    Subscription appActivationObserver_;
};

}  // namespace corvel
