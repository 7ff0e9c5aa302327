// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include "core/gestures/GestureHold.h"
#include "platform/Clock.h"
#include "platform/EventServices.h"
#include "platform/Point.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {

class RoutingState;

// Pan mode and the inertia after it: while the gesture button is held, pointer movement scrolls
// the page in any direction; after a quick release the scroll coasts on and slows down. The
// motion (movement gathered toward the next sample, the smoothed velocity a coast starts from,
// the fractions of a pixel not yet posted, the coast's clock) outlives the hold: the coast after
// a release goes on with it.
//
// GestureManager owns one and decides when pan mode begins and ends; the settings in force are
// those its hold took at the press. Input loop only. Points are global display points (y grows
// downward); times are absolute-clock seconds.
class PanMotion : public std::enable_shared_from_this<PanMotion> {
    struct ConstructionToken {
        explicit ConstructionToken() = default;
    };

  public:
    struct Services {
        EventServices& events;
        Clock& clock;
        RunLoop& runLoop;
    };

    // Reads the pan settings of `hold`, and whether a button is held, when it needs them; keeps
    // a weak reference to `routing`. `hold` outlives it.
    static std::shared_ptr<PanMotion> create(std::weak_ptr<RoutingState> routing,
                                             const GestureHold& hold, const Services& services);
    PanMotion(ConstructionToken, std::weak_ptr<RoutingState> routing, const GestureHold& hold,
              const Services& services);
    PanMotion(const PanMotion&) = delete;
    PanMotion& operator=(const PanMotion&) = delete;

    // Pan mode begins at `location`: the movement so far is not scrolled.
    void enterPanMode(Point location);
    // One pointer location in pan mode: gathers the movement and posts coalesced samples, at
    // most one per output interval unless the gathered movement is long.
    void processPanScrollMovement(Point currentLocation);
    // The release that ends pan mode: the movement gathered but not yet scrolled is, so that it
    // counts toward the release speed; then the scroll coasts on a timer if the release was fast
    // enough, with the inertia setting of the hold. The coast begins on the next run-loop turn,
    // once the release is fully handled.
    void endPanMode();
    // Stops the inertia timer; with `resetMotion` also clears velocity, carries and gathered
    // movement.
    void stopPanInertia(bool resetMotion);

  private:
    // Turns the movement gathered so far into one scroll step at time `now`, with a gain that
    // rises with the pointer's speed, and updates the velocity the inertia starts from.
    void emitPendingPanSample(double now);
    void startPanInertiaIfNeeded();
    void beginPanInertia();
    bool isCoastingAllowed() const;
    // One inertia timer tick: a decaying step, or the end of the coast. A coast also ends,
    // posting nothing, once the routing state is gone, the switch is off or the tap has stopped.
    void tickPanInertia();
    // Posts the whole pixels of the deltas plus earlier fractions, and keeps the new fractions.
    void postPanScrollDelta(double scrollDeltaY, double scrollDeltaX);
    double now() const { return services_.clock.absoluteTime(); }

    std::weak_ptr<RoutingState> routing_;
    const GestureHold& hold_;
    Services services_;

    // Samples: the last location taken into account (absent: the next location only becomes the
    // reference) and the time of the last sample (0: none). Set as pan mode begins.
    std::optional<Point> lastPanPoint_;
    double lastPanSampleTime_ = 0.0;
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
