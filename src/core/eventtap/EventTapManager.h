// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/eventtap/PendingButtonActions.h"
#include "core/gestures/GestureManager.h"
#include "core/routing/RoutingState.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/EventServices.h"
#include "platform/Feedback.h"
#include "platform/InputLoop.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/Timer.h"
#include "platform/Workspace.h"

namespace corvel {

class ScrollEngine;

// Owns the session's one event tap and routes every tapped mouse event: wheel events to the
// smooth-scrolling engine, extra-button presses and releases to gestures and button
// remapping, pointer movement to gestures while a gesture button is held. An event either
// passes unchanged, is replaced, or is swallowed; replacements are posted and come round
// through the tap again, recognised by their marker.
//
// Input loop only: what it reads of the central state comes as RoutingState's snapshots, and
// what it reports goes back through it. Own it through the shared_ptr that create() returns;
// the owner calls stop() before letting it go.
class EventTapManager : public std::enable_shared_from_this<EventTapManager> {
    struct ConstructionToken {
        explicit ConstructionToken() = default;
    };

  public:
    // What the gestures need, and the screens the scroll engine paces its frames on.
    struct Services : GestureManager::Services {
        Screens& screens;

        static Services of(const InputServices& input) {
            return {{input.events, input.clock, input.runLoop, input.accessibility, input.workspace,
                     input.feedback, input.desktopActions},
                    input.screens};
        }
    };

    // Left and right presses, pointer moves, wheel, other-button presses, releases and drags.
    static constexpr EventMask eventMask = 0x0E40002A;
    static_assert(eventMask == eventMaskOf({EventType::leftMouseDown, EventType::rightMouseDown,
                                            EventType::mouseMoved, EventType::scrollWheel,
                                            EventType::otherMouseDown, EventType::otherMouseUp,
                                            EventType::otherMouseDragged}));

    static constexpr std::string_view tapUnavailableMessage =
        "Allow Accessibility access to start enhancing your mouse.";
    // The longest the central state waits to hear that another mouse is in use, and the
    // shortest time between two such reports.
    static constexpr double mouseInUseReportInterval = 0.25;

    // Creates the engines; installs nothing.
    static std::shared_ptr<EventTapManager> create(std::weak_ptr<RoutingState> routing,
                                                   const Services& services);
    EventTapManager(ConstructionToken, std::weak_ptr<RoutingState> routing,
                    const Services& services);
    ~EventTapManager();
    EventTapManager(const EventTapManager&) = delete;
    EventTapManager& operator=(const EventTapManager&) = delete;

    // Installs the tap unless it is installed. The outcome is reported to the central state:
    // isEventTapRunning, and runtimeMessage when the system refuses the tap. Calling it again
    // retries.
    void start();
    // Removes the tap if installed; in every case ends scrolling and gestures, drops the
    // actions of buttons still held and publishes that the tap is not running.
    void stop();

    // The routing decision for one tapped event: the event to hand on, or nothing to swallow
    // it.
    std::optional<Event> handleEvent(const Event& event);
    // What the platform says happened to its input besides events (see EventTapHandler).
    void handleInputInterrupted();
    void handleMouseRemoved(std::uint64_t buttonsDown, const std::optional<MouseID>& device);
    void handleTapLost(const std::string& reason);

    GestureManager& gestureManager() { return *gestureManager_; }

  private:
    // What the session tap calls. It holds its manager alive for the length of each call and
    // lets events pass once the manager is gone.
    class TapCallback final : public EventTapHandler {
      public:
        std::optional<Event> handleTappedEvent(const Event& event) override;
        void inputInterrupted() override;
        void mouseRemoved(std::uint64_t buttonsDown, const std::optional<MouseID>& device) override;
        void tapLost(const std::string& reason) override;
        std::weak_ptr<EventTapManager> manager;
    };

    void handleSwitch(const RoutingState::Switch& change);
    void endHoldIfReleaseWasMissed();
    void endHoldOfAnotherMouse(const Event& event);
    void noteMouseInUse(const MouseID& device);
    void reportMouseInUse();
    void stopReportingMouseInUse();
    std::optional<Event> routeMovement(const Event& event);
    std::optional<Event> routeButtonDown(const RoutingState& routing, const Event& event);
    std::optional<Event> routeButtonUp(const Event& event);

    // The two calls into the scroll engine. Without an engine a wheel event passes unchanged
    // and there is no glide to cancel.
    std::optional<Event> processScrollEvent(const Event& event);
    void cancelScrolling();

    std::weak_ptr<RoutingState> routing_;
    Services services_;
    TapCallback tapCallback_;             // declared before the tap: it must outlive it
    std::unique_ptr<EventTap> eventTap_;  // present exactly while the tap is installed
    std::shared_ptr<ScrollEngine> scrollEngine_;
    std::shared_ptr<GestureManager> gestureManager_;  // never null
    PendingButtonActions pendingButtonActions_;
    std::optional<MouseID> mouseInUse_;          // the mouse of the latest event that named one
    std::optional<MouseID> reportedMouseInUse_;  // what the central state was told last
    std::shared_ptr<Timer> mouseInUseTimer_;     // present while the mouse in use changes
    bool mouseInUseChanged_ = false;             // since the timer's last tick
    Subscription switched_;                      // the snapshots' switches of application
};

}  // namespace corvel
