// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/gestures/ButtonUpOutcome.h"
#include "core/gestures/GestureActions.h"
#include "core/gestures/GestureHold.h"
#include "core/gestures/PanMotion.h"
#include "core/gestures/PanTuning.h"
#include "models/ButtonAction.h"
#include "models/GestureAction.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/DesktopActions.h"
#include "platform/Event.h"
#include "platform/EventServices.h"
#include "platform/Feedback.h"
#include "platform/MouseID.h"
#include "platform/Point.h"
#include "platform/RunLoop.h"
#include "platform/Workspace.h"

namespace corvel {

class RoutingState;

// Turns a held gesture button plus a pointer movement into a directional gesture, pans while
// the button is held long enough, and carries out button and gesture actions by posting
// clicks and key presses.
//
// The hold itself is a GestureHold whose stage changes in one place, advanceHold; pan mode and
// its inertia are a PanMotion, the actions and key injection a GestureActions.
// Input loop only. Points are global display points (y grows downward); times are
// absolute-clock seconds.
class GestureManager : public std::enable_shared_from_this<GestureManager> {
    struct ConstructionToken {
        explicit ConstructionToken() = default;
    };

  public:
    struct Services {
        EventServices& events;
        Clock& clock;
        RunLoop& runLoop;
        Accessibility& accessibility;
        Workspace& workspace;
        Feedback& feedback;
        DesktopActions& desktopActions;
    };

    // Squared travel a gesture needs: more than 24 points from the press.
    static constexpr double gestureThresholdSquared = GestureHold::thresholdSquared;
    // Largest pan scroll per posted event and axis, in points.
    static constexpr double panFrameDeltaClamp = PanTuning::stepLimit;
    // Shortest pan output interval and the inertia timer period, in seconds.
    static constexpr double panOutputInterval = PanTuning::outputInterval;
    // A prepared gesture runs this long after the release, once the release is fully handled.
    static constexpr double preparedGestureDelay = 0.01;

    // Keeps a weak reference to `routing`; starts nothing.
    static std::shared_ptr<GestureManager> create(std::weak_ptr<RoutingState> routing,
                                                  const Services& services);
    GestureManager(ConstructionToken, std::weak_ptr<RoutingState> routing,
                   const Services& services);
    GestureManager(const GestureManager&) = delete;
    GestureManager& operator=(const GestureManager&) = delete;

    // True when the press of `buttonNumber` begins tracking: gestures are on and the button is
    // one of the profile's gesture buttons. A press of another gesture button while one is
    // tracked starts afresh for the new button.
    bool handleButtonDown(const Event& event, std::int64_t buttonNumber);
    // True when the movement was used and must be swallowed. Only the movement that decides
    // the gesture, and every movement in pan mode, is used.
    bool handleMouseMove(const Event& event);
    // Ends tracking of `buttonNumber`; a prepared gesture runs preparedGestureDelay later. The
    // event is not read.
    ButtonUpOutcome handleButtonUp(const Event& event, std::int64_t buttonNumber);
    // Ends tracking, pan mode and inertia at once. Posts nothing and runs no action.
    void stop();

    // A hold that endHoldOfAnotherMouse ended.
    struct EndedHold {
        std::int64_t button;
        std::optional<MouseID> device;
        bool didTriggerGesture;  // its button's own action must not run at the release
    };
    // An event of `device` arrived: a hold another mouse began ends, as stop() ends it, so that
    // two mice never share one. Returns the hold it ended. Costs a comparison.
    std::optional<EndedHold> endHoldOfAnotherMouse(const std::optional<MouseID>& device);

    // The button being tracked, present from an accepted press to its release.
    std::optional<std::int64_t> activeGestureButton() const {
        if (!hold_.isHeld()) return std::nullopt;
        return hold_.button;
    }

    // The action of a remapped button at its release; `sourceButton` is the released button,
    // `device` the mouse it belongs to (whose profile holds its recorded shortcut).
    void performButtonAction(ButtonAction action, std::int64_t sourceButton,
                             const std::optional<MouseID>& device = std::nullopt) {
        actions_.performButtonAction(action, sourceButton, device);
    }

  private:
    using HoldInput = GestureHold::Input;

    // The one place where a hold changes stage: every stage against every input. `location` is
    // the pointer's; a press also brings the hold it begins. Returns whether the input was
    // used: a press tracked, a movement to be swallowed, a release taken as the tracked
    // button's.
    bool advanceHold(HoldInput input, Point location, const GestureHold* pressed = nullptr);
    void runPreparedGesture(GestureAction action);
    void playHapticFeedback();
    // Pan mode begins at `location`, with its line and haptic feedback.
    void enterPanMode(Point location);
    double now() const { return services_.clock.absoluteTime(); }

    std::weak_ptr<RoutingState> routing_;
    Services services_;

    GestureActions actions_;
    GestureHold hold_;
    // Outlives the hold: the coast after a release goes on with it.
    std::shared_ptr<PanMotion> pan_;
};

}  // namespace corvel
