// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/eventtap/EventTapManager.h"

#include <string>
#include <utility>

#include "core/scroll/ScrollEngine.h"
#include "models/DeviceProfile.h"

namespace corvel {

namespace {

// The remapped buttons are the middle button and extra buttons 3 to 5; any other button keeps
// its own click unless it is a gesture button.
ButtonAction actionForButton(const DeviceProfile& profile, std::int64_t button) {
    const auto field = DeviceProfile::actionField(button);
    return field ? profile.*field : ButtonAction::systemDefault;
}

bool isTapDisabledNotice(EventType type) {
    return type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput;
}

}  // namespace

std::shared_ptr<EventTapManager> EventTapManager::create(std::weak_ptr<RoutingState> routing,
                                                         const Services& services) {
    auto manager =
        std::make_shared<EventTapManager>(ConstructionToken{}, std::move(routing), services);
    manager->tapCallback_.manager = manager;
    if (const std::shared_ptr<RoutingState> state = manager->routing_.lock()) {
        manager->switched_ =
            state->switched.subscribe([weakManager = std::weak_ptr<EventTapManager>(manager)](
                                          const RoutingState::Switch& change) {
                if (const auto self = weakManager.lock()) self->handleSwitch(change);
            });
    }
    return manager;
}

EventTapManager::EventTapManager(ConstructionToken, std::weak_ptr<RoutingState> routing,
                                 const Services& services)
    : routing_(std::move(routing)),
      services_(services),
      scrollEngine_(ScrollEngine::create(
          routing_, ScrollEngine::Services{services.clock, services.runLoop, services.screens,
                                           services.events, services.workspace})),
      gestureManager_(GestureManager::create(
          routing_, static_cast<const GestureManager::Services&>(services))) {}

EventTapManager::~EventTapManager() = default;

std::optional<Event> EventTapManager::TapCallback::handleTappedEvent(const Event& event) {
    const std::shared_ptr<EventTapManager> self = manager.lock();
    if (!self) return event;
    return self->handleEvent(event);
}

void EventTapManager::TapCallback::inputInterrupted() {
    if (const std::shared_ptr<EventTapManager> self = manager.lock())
        self->handleInputInterrupted();
}

void EventTapManager::TapCallback::mouseRemoved(std::uint64_t buttonsDown,
                                                const std::optional<MouseID>& device) {
    if (const std::shared_ptr<EventTapManager> self = manager.lock())
        self->handleMouseRemoved(buttonsDown, device);
}

void EventTapManager::TapCallback::tapLost(const std::string& reason) {
    if (const std::shared_ptr<EventTapManager> self = manager.lock()) self->handleTapLost(reason);
}

void EventTapManager::start() {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing) return;
    if (eventTap_) return;  // starting twice installs one tap

    eventTap_ = services_.events.createSessionTap(eventMask, tapCallback_);
    if (!eventTap_) {
        // Usually the Accessibility permission is missing (the platform may know another
        // reason); the next start tries again.
        routing->reportTapRunning(false);
        routing->reportRuntimeMessage(UserMessage(
            services_.events.tapRefusalReason().value_or(std::string(tapUnavailableMessage))));
        return;
    }
    eventTap_->setEnabled(true);
    routing->reportTapRunning(true);
    routing->reportRuntimeMessage(std::nullopt);
}

void EventTapManager::stop() {
    if (eventTap_) {
        eventTap_->setEnabled(false);
        eventTap_.reset();  // removes the tap and its run-loop source
    }
    cancelScrolling();
    gestureManager_->stop();
    // Buttons still held lose their actions; their releases will pass unchanged.
    pendingButtonActions_.clear();
    stopReportingMouseInUse();
    if (const std::shared_ptr<RoutingState> routing = routing_.lock())
        routing->reportTapRunning(false);
}

// Runs for every pointer movement of the session. With no gesture button held it reads the
// switch and the event's marker, dispatches on the type and allocates nothing.
std::optional<Event> EventTapManager::handleEvent(const Event& event) {
    if (isTapDisabledNotice(event.type)) {
        // The system switched the tap off (slow callback, or user input): switch it back on.
        if (eventTap_) eventTap_->setEnabled(true);
        endHoldIfReleaseWasMissed();
        return event;
    }
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing || !routing->isEnabled()) return event;
    if (event.sourceUserData == Event::replayedClickMarker) return event;
    // What the program posted itself comes from no mouse.
    if (event.sourceUserData != Event::scrollMarker) {
        if (event.device) noteMouseInUse(*event.device);
        endHoldOfAnotherMouse(event);
    }

    switch (event.type) {
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
            cancelScrolling();  // a click stops a glide; the click itself passes
            return event;
        case EventType::mouseMoved:
        case EventType::otherMouseDragged:
            return routeMovement(event);
        case EventType::scrollWheel:
            return processScrollEvent(event);
        case EventType::otherMouseDown:
            return routeButtonDown(*routing, event);
        case EventType::otherMouseUp:
            return routeButtonUp(event);
        default:
            return event;
    }
}

// While the tap was off, events went past it, and the held gesture button's release may have
// been among them. A hold left tracked would take the pointer over (in pan mode it swallows
// every movement) until that button is clicked again, so it ends when the hardware says the
// button is up. A hold whose button is still down goes on: its release is still to come.
// Pending button actions are kept either way: dropping one would let its button's release pass
// on its own and lose the action, while a stale entry is replaced by the button's next press.
void EventTapManager::endHoldIfReleaseWasMissed() {
    const std::optional<std::int64_t> held = gestureManager_->activeGestureButton();
    if (held && !services_.events.isButtonDown(*held)) gestureManager_->stop();
}

// A new snapshot came into force between two events. A glide never scrolls on into another
// application, nor changes its settings midway: it ends with its closing event, as when another
// application comes to the front. An application Corvel lets alone gets every event as it
// comes from now on, so what was under way for it ends as on stop(): a hold, its pan, and the
// actions of buttons still held (their releases pass).
void EventTapManager::handleSwitch(const RoutingState::Switch& change) {
    if (change.application || change.stopsActing) cancelScrolling();
    if (!change.stopsActing) return;
    gestureManager_->stop();
    pendingButtonActions_.clear();
}

// The platform switched the tap back on after input went past it: as after the system's notice.
void EventTapManager::handleInputInterrupted() {
    if (eventTap_) eventTap_->setEnabled(true);
    endHoldIfReleaseWasMissed();
}

// The buttons a vanished mouse held are up for good: their actions are dropped (their releases
// never come), a hold on one of them ends unless another mouse still holds that button, and a
// glide ends with its closing event rather than go on through a mouse that is gone.
void EventTapManager::handleMouseRemoved(std::uint64_t buttonsDown,
                                         const std::optional<MouseID>& device) {
    cancelScrolling();
    for (std::int64_t button = 0; button < 64; ++button) {
        if ((buttonsDown >> button & 1U) != 0) (void)pendingButtonActions_.take(button, device);
    }
    endHoldIfReleaseWasMissed();
}

// Two mice never share a hold or its pan: the first event of another mouse ends it, as stop()
// does. (A glide ends at another mouse's notch, in the scroll engine: nothing else of another
// mouse would enter it.) The ended hold's press was swallowed, so its release is swallowed too;
// a hold that had become a gesture keeps its button's own action from running then.
void EventTapManager::endHoldOfAnotherMouse(const Event& event) {
    const std::optional<GestureManager::EndedHold> ended =
        gestureManager_->endHoldOfAnotherMouse(event.device);
    if (ended && ended->didTriggerGesture &&
        pendingButtonActions_.find(ended->button, ended->device))
        (void)pendingButtonActions_.store(ended->button, ButtonAction::disabled, ended->device);
}

// Which mouse is in use reaches the central state now and then, never per event: a change is
// reported on the next tick of a timer at mouseInUseReportInterval, with whichever mouse is in
// use by then. The timer is made when the mouse in use changes and goes at the first tick after
// an interval without a change, so two mice used at once cost a comparison per event and at
// most one report per tick, and one mouse alone costs nothing.
void EventTapManager::noteMouseInUse(const MouseID& device) {
    if (mouseInUse_ == device) return;
    mouseInUse_ = device;
    mouseInUseChanged_ = true;
    if (mouseInUseTimer_) return;
    mouseInUseTimer_ = services_.runLoop.scheduleTimer(
        mouseInUseReportInterval, true, RunLoop::Mode::commonModes, [weakSelf = weak_from_this()] {
            if (const auto self = weakSelf.lock()) self->reportMouseInUse();
        });
}

void EventTapManager::reportMouseInUse() {
    if (!std::exchange(mouseInUseChanged_, false)) {
        stopReportingMouseInUse();
        return;
    }
    if (mouseInUse_ == reportedMouseInUse_) return;
    reportedMouseInUse_ = mouseInUse_;
    if (const std::shared_ptr<RoutingState> routing = routing_.lock())
        routing->reportMouseInUse(*mouseInUse_);
}

void EventTapManager::stopReportingMouseInUse() {
    if (!mouseInUseTimer_) return;
    mouseInUseTimer_->invalidate();
    mouseInUseTimer_.reset();
}

// The platform took the tap away (it let go of the mice for good, or the session lost them):
// everything stops as on stop(), and the user is told why. The tap rule's next start asks again.
void EventTapManager::handleTapLost(const std::string& reason) {
    stop();
    if (const std::shared_ptr<RoutingState> routing = routing_.lock())
        routing->reportRuntimeMessage(UserMessage(reason));
}

std::optional<Event> EventTapManager::routeMovement(const Event& event) {
    if (!gestureManager_->activeGestureButton()) return event;
    if (gestureManager_->handleMouseMove(event)) return std::nullopt;
    return event;
}

// A press is swallowed when the gesture manager tracks it or its button is remapped; the
// action decided now runs at the release.
std::optional<Event> EventTapManager::routeButtonDown(const RoutingState& routing,
                                                      const Event& event) {
    cancelScrolling();
    const std::int64_t button = event.buttonNumber;
    const ButtonAction action = actionForButton(routing.profileFor(event), button);
    // Called for every press, so a new gesture press restarts tracking whatever the action.
    const bool tracked = gestureManager_->handleButtonDown(event, button);
    if (!tracked && action == ButtonAction::systemDefault) {
        // An entry left from a release that went past a disabled tap must not swallow this
        // press's release: applications saw the press.
        (void)pendingButtonActions_.take(button, event.device);
        return event;
    }
    // Tracked and remapped buttons are all below 32, so the entry always fits; should one
    // ever not, the press passes rather than leaving its release to pass alone.
    if (!pendingButtonActions_.store(button, action, event.device)) return event;
    return std::nullopt;
}

// A release whose press was swallowed is swallowed too, so applications never see half a
// click. The button's action runs unless a gesture took the hold.
std::optional<Event> EventTapManager::routeButtonUp(const Event& event) {
    const std::int64_t button = event.buttonNumber;
    const ButtonUpOutcome outcome = gestureManager_->handleButtonUp(event, button);
    const std::optional<ButtonAction> action = pendingButtonActions_.take(button, event.device);
    if (action && !outcome.didTriggerGesture)
        gestureManager_->performButtonAction(*action, button, event.device);
    if (outcome.isGestureButton || action) return std::nullopt;
    return event;
}

// Without an engine a wheel event passes unchanged and there is no glide to cancel.
std::optional<Event> EventTapManager::processScrollEvent(const Event& event) {
    if (scrollEngine_) return scrollEngine_->processScrollEvent(event);
    return event;
}

void EventTapManager::cancelScrolling() {
    if (scrollEngine_) scrollEngine_->cancelScrolling();
}

}  // namespace corvel
