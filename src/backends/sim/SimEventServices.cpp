// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimEventServices.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace corvel {

// Carries each event past the installed taps from newest to oldest and records what came out.
// Injected input runs through deliver() at once, while posted events queue in waiting_ until they
// are drained, normally by a run-loop task. Each tap's state is shared between the list here and
// the handle its owner holds, so destroying the handle only marks the entry removed. Entries are
// erased once deliveryDepth_ is back at zero, which keeps the index loops over taps_ valid while
// callbacks add or drop taps.
struct SimEventServices::TapState {
    EventMask mask = 0;
    EventTapHandler* handler = nullptr;
    bool enabled = true;
    bool removed = false;
    std::optional<EventType> pendingNotice;

    bool listensFor(EventType type) const {
        return !removed && enabled && (mask & eventMaskBit(type)) != 0;
    }
};

// The owner's handle to a tap. It refers to the shared state alone, so it may outlive the services
// object, and destroying it inside a callback leaves the list being walked untouched.
class SimEventServices::SimTap : public EventTap {
  public:
    explicit SimTap(std::shared_ptr<TapState> state) : state_(std::move(state)) {}
    ~SimTap() override {
        state_->removed = true;
        state_->handler = nullptr;
    }
    SimTap(const SimTap&) = delete;
    SimTap& operator=(const SimTap&) = delete;

    // A notice not yet delivered survives re-enabling: the callback still hears of the earlier
    // disabling.
    void setEnabled(bool enabled) override { state_->enabled = enabled; }
    bool isEnabled() const override { return state_->enabled; }

  private:
    std::shared_ptr<TapState> state_;
};

namespace {

bool movesPointer(EventType type) {
    return type == EventType::mouseMoved || type == EventType::leftMouseDragged ||
           type == EventType::rightMouseDragged || type == EventType::otherMouseDragged;
}

// +1 for a press, -1 for a release, 0 for anything else.
int buttonTransition(EventType type) {
    switch (type) {
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
        case EventType::otherMouseDown:
            return 1;
        case EventType::leftMouseUp:
        case EventType::rightMouseUp:
        case EventType::otherMouseUp:
            return -1;
        default:
            return 0;
    }
}

}  // namespace

SimEventServices::SimEventServices(SimClock& clock, SimRunLoop& runLoop,
                                   SimAccessibility& accessibility)
    : clock_(clock),
      runLoop_(runLoop),
      accessibility_(accessibility),
      self_(std::make_shared<SimEventServices*>(this)) {}

SimEventServices::~SimEventServices() = default;

// The handler is kept as a plain pointer, so it must live at least as long as the returned tap.
std::unique_ptr<EventTap> SimEventServices::createSessionTap(EventMask mask,
                                                             EventTapHandler& handler) {
    ++tapCreateAttempts_;
    if (!accessibility_.trusted || refusalReason) return nullptr;
    auto state = std::make_shared<TapState>();
    state->mask = mask;
    state->handler = &handler;
    taps_.push_back(state);
    return std::make_unique<SimTap>(std::move(state));
}

void SimEventServices::post(const Event& event) {
    const TimedEvent posted{event, clock_.now()};
    if (keepRecords) posts_.push_back(posted);
    if (onPost) onPost(posted);
    if (!accessibility_.trusted) {
        ++discardedPosts_;
        return;
    }
    waiting_.push_back(event);
    scheduleWaitingDelivery();
}

std::optional<EventSource> SimEventServices::createEventSource(EventSourceState state) {
    sourceRequests_.push_back(state);
    // Any state other than hidSystem is governed by the combined-session switch. The request is
    // logged even when it fails or keepRecords is off.
    const bool fail =
        state == EventSourceState::hidSystem ? failHidSystemSource : failCombinedSessionSource;
    if (fail) return std::nullopt;
    return EventSource{state};
}

bool SimEventServices::isButtonDown(std::int64_t buttonNumber) const {
    // Shifting a 64-bit value by a negative amount or by 64 and more is undefined, so such numbers
    // read as not held. With heldButtons_ at 5 (binary 101), buttons 0 and 2 are down and button 1
    // is up.
    if (buttonNumber < 0 || buttonNumber > 63) return false;
    return (heldButtons_ >> buttonNumber & 1U) != 0;
}

SimEventServices::Passage SimEventServices::inject(const Event& event) {
    assert(deliveryDepth_ == 0 && "input is injected from outside the tap callbacks");
    // Only events waiting at this moment go first. If their callbacks post more, those stay queued
    // and come after the injected event.
    deliverWaiting(waiting_.size());
    return deliver(event, Origin::injected);
}

void SimEventServices::disableTap(DisabledBy reason) {
    const EventType notice = reason == DisabledBy::timeout ? EventType::tapDisabledByTimeout
                                                           : EventType::tapDisabledByUserInput;
    for (const auto& tap : taps_) {
        if (tap->removed || !tap->enabled) continue;
        tap->enabled = false;
        tap->pendingNotice = notice;
    }
    if (noticeDelivery == NoticeDelivery::onRunLoop) scheduleNoticeDelivery();
}

void SimEventServices::scheduleNoticeDelivery() {
    runLoop_.post([weakSelf = std::weak_ptr<SimEventServices*>(self_)] {
        if (auto self = weakSelf.lock()) {
            SimEventServices& services = **self;
            // Counts as a delivery, so that nothing inside prunes taps_ while deliverNotices()
            // walks it by index.
            ++services.deliveryDepth_;
            services.deliverNotices();
            if (--services.deliveryDepth_ == 0) services.pruneRemovedTaps();
        }
    });
}

void SimEventServices::scheduleWaitingDelivery() {
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    // Only a weak pointer is captured: it fits the task's inline storage, and work left on the
    // loop after this object is gone does nothing.
    runLoop_.post([weakSelf = std::weak_ptr<SimEventServices*>(self_)] {
        if (auto self = weakSelf.lock()) {
            SimEventServices& services = **self;
            // Cleared before delivering, so events posted by the callbacks can schedule the next
            // turn.
            services.deliveryScheduled_ = false;
            services.deliverWaiting(services.waiting_.size());
        }
    });
}

// Delivers the first `count` waiting events. Whatever is posted meanwhile waits for a later
// turn, as it would on the real system.
void SimEventServices::deliverWaiting(std::size_t count) {
    // With two events waiting and a callback that posts a third, count goes 2, 1, 0 and the third
    // stays queued for another turn.
    for (; count > 0 && !waiting_.empty(); --count) {
        const Event event = waiting_.front();
        waiting_.pop_front();
        deliver(event, Origin::posted);
    }
    if (!waiting_.empty()) scheduleWaitingDelivery();
}

void SimEventServices::interruptInput() {
    forEachHandler([](EventTapHandler& handler) { handler.inputInterrupted(); });
}

void SimEventServices::removeMouse(std::uint64_t buttonsDown,
                                   const std::optional<MouseID>& device) {
    // Cleared before the handlers run, so one that asks isButtonDown() already sees these buttons
    // up. Held 3 with buttonsDown 1 leaves 2: button 0 is released, button 1 stays down.
    heldButtons_ &= ~buttonsDown;
    forEachHandler([&](EventTapHandler& handler) { handler.mouseRemoved(buttonsDown, device); });
}

void SimEventServices::loseTaps(const std::string& reason) {
    forEachHandler([&](EventTapHandler& handler) { handler.tapLost(reason); });
}

// Newest first, as events reach them. A handler may add or remove taps meanwhile: the list is
// copied, and a tap removed on the way is skipped.
void SimEventServices::forEachHandler(const std::function<void(EventTapHandler&)>& call) {
    const std::vector<std::shared_ptr<TapState>> taps(taps_.rbegin(), taps_.rend());
    for (const auto& tap : taps) {
        if (!tap->removed && tap->handler) call(*tap->handler);
    }
}

void SimEventServices::deliverNotices() {
    for (std::size_t i = taps_.size(); i-- > 0;) {
        const std::shared_ptr<TapState> tap = taps_[i];  // a callback may add taps
        if (tap->removed || !tap->pendingNotice) continue;
        // The notice is taken out before the callback runs, so a new one set during the callback
        // is kept for the next delivery. The tap's mask plays no part here.
        const Event notice = Event::tapDisabledNotice(*std::exchange(tap->pendingNotice, {}));
        notices_.push_back({notice, clock_.now()});
        (void)tap->handler->handleTappedEvent(notice);  // the system ignores the answer
    }
}

SimEventServices::Passage SimEventServices::deliver(const Event& event, Origin origin) {
    ++deliveryDepth_;
    if (noticeDelivery == NoticeDelivery::beforeNextEvent) deliverNotices();
    // Moved before the taps run, so a callback reading cursorLocation() gets the new position,
    // while a notice just delivered saw the old one.
    if (movesPointer(event.type)) cursor_ = event.location;

    Passage passage{origin, event, Decision::untapped, std::nullopt, clock_.now()};
    std::optional<Event> current = event;
    // Newest tap first. Taps created by a callback meanwhile are not in this event's path.
    for (std::size_t i = taps_.size(); i-- > 0;) {
        const std::shared_ptr<TapState> tap = taps_[i];
        // The type tested is the one the event came in with, so a tap that rewrites the type does
        // not change which older taps see it.
        if (!tap->listensFor(event.type)) continue;
        passage.decision = Decision::passed;
        current = tap->handler->handleTappedEvent(*current);
        if (!current) {
            passage.decision = Decision::swallowed;
            break;
        }
    }
    passage.output = current;
    // The hardware's state changes with the input itself, not with what taps made of it; a
    // notice delivered before this event still saw the state before it.
    if (origin == Origin::injected && event.buttonNumber >= 0 && event.buttonNumber <= 63) {
        // A tap callback handling this event has therefore still seen the button's earlier state
        // in isButtonDown(). For button 2 the bit is 4; releasing a button that is not held
        // changes nothing.
        const std::uint64_t bit = std::uint64_t{1} << event.buttonNumber;
        if (const int change = buttonTransition(event.type); change > 0)
            heldButtons_ |= bit;
        else if (change < 0)
            heldButtons_ &= ~bit;
    }
    if (keepRecords) {
        if (current) applicationEvents_.push_back({*current, clock_.now()});
        passages_.push_back(passage);
    }
    if (onPassage) onPassage(passage);

    if (--deliveryDepth_ == 0) pruneRemovedTaps();
    return passage;
}

void SimEventServices::pruneRemovedTaps() {
    std::erase_if(taps_, [](const auto& tap) { return tap->removed; });
}

// Removed entries can linger until the next delivery ends, so they are skipped while counting.
// With A, a removed B and C in creation order, index 0 gives C, 1 gives A and 2 gives null.
const SimEventServices::TapState* SimEventServices::installedTap(std::size_t index) const {
    for (std::size_t i = taps_.size(); i-- > 0;) {
        if (taps_[i]->removed) continue;
        if (index == 0) return taps_[i].get();
        --index;
    }
    return nullptr;
}

std::size_t SimEventServices::tapCount() const {
    return static_cast<std::size_t>(
        std::count_if(taps_.begin(), taps_.end(), [](const auto& tap) { return !tap->removed; }));
}

bool SimEventServices::tapEnabled(std::size_t index) const {
    const TapState* tap = installedTap(index);
    return tap && tap->enabled;
}

EventMask SimEventServices::tapMask(std::size_t index) const {
    const TapState* tap = installedTap(index);
    return tap ? tap->mask : 0;
}

// Waiting posts, taps, the cursor and held buttons stay as they are.
void SimEventServices::clearRecords() {
    posts_.clear();
    passages_.clear();
    applicationEvents_.clear();
    notices_.clear();
    sourceRequests_.clear();
    discardedPosts_ = 0;
    tapCreateAttempts_ = 0;
}

}  // namespace corvel
