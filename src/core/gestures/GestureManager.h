#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/gestures/ButtonUpOutcome.h"
#include "core/gestures/GestureHold.h"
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
#include "platform/Timer.h"
#include "platform/Workspace.h"

namespace corvel {

class RoutingState;

// Turns a held gesture button plus a pointer movement into a directional gesture, pans while
// the button is held long enough, and carries out button and gesture actions by posting
// clicks and key presses.
//
// The behaviour is split over files: GestureManager.cpp (the hold: press, movement, release,
// stop), GestureActions.cpp (actions and key injection), GesturePan.cpp (pan mode and inertia).
// The hold itself is a GestureHold whose stage changes in one place, advanceHold.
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
    // The pause between a synthetic key's down and up, in seconds.
    static constexpr double keyPressDuration = 0.009;

    // Keeps a weak reference to `routing`; starts nothing.
    static std::shared_ptr<GestureManager> create(std::weak_ptr<RoutingState> routing,
                                                  const Services& services);
    GestureManager(ConstructionToken, std::weak_ptr<RoutingState> routing,
                   const Services& services);
    GestureManager(const GestureManager&) = delete;
    GestureManager& operator=(const GestureManager&) = delete;

    // --- Holds (GestureManager.cpp) ---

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

    // --- Actions (GestureActions.cpp) ---

    // The action of a remapped button at its release; `sourceButton` is the released button,
    // `device` the mouse it belongs to (whose profile holds its recorded shortcut).
    void performButtonAction(ButtonAction action, std::int64_t sourceButton,
                             const std::optional<MouseID>& device = std::nullopt);

  private:
    using HoldInput = GestureHold::Input;

    // GestureManager.cpp
    // The one place where a hold changes stage: every stage against every input. `location` is
    // the pointer's; a press also brings the hold it begins. Returns whether the input was
    // used: a press tracked, a movement to be swallowed, a release taken as the tracked
    // button's.
    bool advanceHold(HoldInput input, Point location, const GestureHold* pressed = nullptr);
    void runPreparedGesture(GestureAction action);
    void playHapticFeedback();
    double now() const { return services_.clock.absoluteTime(); }
    // The lines of a hold are put together on the stack: a press or a decision must not touch
    // the heap. `prefix` followed by `text`, or by `number` in decimal.
    static void logLine(std::string_view prefix, std::string_view text);
    static void logLine(std::string_view prefix, std::int64_t number);

    // GestureActions.cpp
    // Logs the gesture, then runs it.
    void triggerGesture(GestureAction action);
    // One press of `keyCode` with the modifier keys of `modifiers` held around it. Each element
    // is an event-flag value; only Shift, Control, Option and Command press a key, but every
    // element joins the flags. Blocks for keyPressDuration between the key's down and up.
    void postKeyPress(std::uint16_t keyCode, std::span<const std::uint64_t> modifiers);
    // A press and release of `buttonNumber` at the pointer, marked as a replayed click.
    void postMouseButtonClick(std::int64_t buttonNumber);
    // Opens the application launcher, the way the platform does it.
    void activateLaunchpad();
    // Warns and asks the system for its permission prompt, once in this manager's life.
    void handleMissingAccessibilityPermission();
    // Presses the key without posting events, through whatever the platform has for it (a
    // scripting host); the outcome is not waited for.
    void runAppleScriptKeyPress(int keyCode, std::span<const std::uint64_t> modifiers);
    void postCustomShortcut(std::int64_t sourceButton, const std::optional<MouseID>& device);
    // A desktop function: the platform's chord pressed like any shortcut, or its native call.
    void performDesktopAction(DesktopAction action);
    std::optional<EventSourceState> createEventSource();
    void postKey(std::uint16_t keyCode, bool down, std::uint64_t flags, EventSourceState source);

    // GesturePan.cpp
    // Pan mode begins at `location`: the movement so far is not scrolled.
    void enterPanMode(Point location);
    // One pointer location in pan mode: gathers the movement and posts coalesced samples, at
    // most one per panOutputInterval unless the gathered movement is long.
    void processPanScrollMovement(Point currentLocation);
    // Turns the movement gathered so far into one scroll step at time `now`, with a gain that
    // rises with the pointer's speed, and updates the velocity the inertia starts from.
    void emitPendingPanSample(double now);
    // Stops the inertia timer; with `resetMotion` also clears velocity, carries and gathered
    // movement.
    void stopPanInertia(bool resetMotion);
    // After a release that ended pan mode: coasts on a timer if the release was fast enough,
    // with the inertia setting of the hold. The coast begins on the next run-loop turn, once the
    // release is fully handled.
    void startPanInertiaIfNeeded();
    void beginPanInertia();
    bool isCoastingAllowed() const;
    // One inertia timer tick: a decaying step, or the end of the coast. A coast also ends,
    // posting nothing, once the routing state is gone, the switch is off or the tap has stopped.
    void tickPanInertia();
    // Posts the whole pixels of the deltas plus earlier fractions, and keeps the new fractions.
    void postPanScrollDelta(double scrollDeltaY, double scrollDeltaX);

    std::weak_ptr<RoutingState> routing_;
    Services services_;

    bool warnedAboutKeyInjection_ = false;
    GestureHold hold_;

    // Pan motion outlives the hold: the coast after a release goes on with it.
    double panVelocityX_ = 0.0;  // scroll points per second
    double panVelocityY_ = 0.0;
    double panCarryX_ = 0.0;  // points
    double panCarryY_ = 0.0;
    std::shared_ptr<Timer> panInertiaTimer_;
    double panInertiaLastTick_ = 0.0;     // 0: none
    double panInertiaAccumulator_ = 0.0;  // seconds
    double panPendingRawX_ = 0.0;         // pointer points not yet sampled
    double panPendingRawY_ = 0.0;
    // The inertia setting of the hold the coast came from, taken at its release.
    double coastInertiaDuration_ = 0.62;  // 0...1
};

}  // namespace corvel
