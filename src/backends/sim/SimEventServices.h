// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimRunLoop.h"
#include "platform/EventServices.h"

namespace corvel {

// The login session's event stream on virtual time.
//
// Input a test injects goes through the installed taps at once. Events the program posts are
// recorded and join the stream on the next turn of the run loop, in posting order, as on the
// real system, where a posted event travels through the window server and comes back to the
// tap later, never inside the poster's call. A tap callback that posts is therefore never
// re-entered; the test turns the loop (runPending) to let posted events come round.
// Input injected while posted events still wait comes after them: the stream is one queue.
//
// Taps: only while Accessibility is granted can one be created. The newest tap sees an event
// first; a swallowed event goes no further. Events outside a tap's mask, and everything while
// a tap is disabled, go past it untouched. When the system disables a tap, its callback
// receives the notice just before the next event reaches the stream, or, with noticeDelivery
// set to onRunLoop, on the next turn of the run loop, as the real notice arrives through the
// tap's run-loop source: input injected before that turn goes past the disabled tap.
//
// Posting is always recorded; while Accessibility is not granted the system discards posted
// events, so they reach neither the taps nor applications.
class SimEventServices : public EventServices {
  public:
    enum class Origin : std::uint8_t { injected, posted };
    // untapped: no enabled tap listens for this type, so it went straight on.
    enum class Decision : std::uint8_t { untapped, passed, swallowed };
    enum class DisabledBy : std::uint8_t { timeout, userInput };
    // When a disabled tap's callback hears of it: just before the next event (so no event
    // ever misses the tap if the callback re-enables it), or on the next run-loop turn.
    enum class NoticeDelivery : std::uint8_t { beforeNextEvent, onRunLoop };

    struct TimedEvent {
        Event event;
        double time = 0.0;
        friend bool operator==(const TimedEvent&, const TimedEvent&) = default;
    };

    // One event's way through the stream.
    struct Passage {
        Origin origin = Origin::injected;
        Event input;
        Decision decision = Decision::untapped;
        std::optional<Event> output;  // what applications received; nothing when swallowed
        double time = 0.0;

        bool reachedApplications() const { return output.has_value(); }
    };

    SimEventServices(SimClock& clock, SimRunLoop& runLoop, SimAccessibility& accessibility);
    ~SimEventServices() override;
    SimEventServices(const SimEventServices&) = delete;
    SimEventServices& operator=(const SimEventServices&) = delete;

    std::unique_ptr<EventTap> createSessionTap(EventMask mask, EventTapHandler& handler) override;
    std::optional<std::string> tapRefusalReason() const override { return refusalReason; }
    void post(const Event& event) override;
    Point cursorLocation() const override { return cursor_; }
    // The buttons held by injected input (the hardware); posted clicks do not count.
    bool isButtonDown(std::int64_t buttonNumber) const override;
    std::optional<EventSource> createEventSource(EventSourceState state) override;
    // Virtual time passes, as if the caller slept.
    void holdKeys(double seconds) override { clock_.sleep(seconds); }

    // Input from the hardware. Posted events still waiting go first. Call it from the test or
    // from run-loop work, not from inside a tap callback.
    Passage inject(const Event& event);
    // The system switches every enabled tap off.
    void disableTap(DisabledBy reason);
    // What a back end that knows more tells every installed tap's handler, at once: input went
    // past the taps for a while; a mouse holding `buttonsDown` went away (its buttons count as
    // up from now on); the taps are gone for `reason` (each handler hears it; the taps stay
    // installed until their owners remove them).
    void interruptInput();
    void removeMouse(std::uint64_t buttonsDown, const std::optional<MouseID>& device = {});
    void loseTaps(const std::string& reason);
    // Pointer movement (injected or posted) also moves the cursor, whatever the taps decide.
    void setCursorLocation(Point location) { cursor_ = location; }

    NoticeDelivery noticeDelivery = NoticeDelivery::beforeNextEvent;

    // A reason the system gives for refusing taps, besides a missing permission; while set,
    // no tap can be created.
    std::optional<std::string> refusalReason;

    // Scripted failures of createEventSource, per state.
    bool failHidSystemSource = false;
    bool failCombinedSessionSource = false;

    // Live observers, called as each post is made and as each event finishes its way through
    // the stream (the replay tool writes its trace from them).
    std::function<void(const TimedEvent&)> onPost;
    std::function<void(const Passage&)> onPassage;
    // Long sessions that only observe can turn the records below off.
    bool keepRecords = true;

    // Records, in order.
    const std::vector<TimedEvent>& posts() const { return posts_; }
    const std::vector<Passage>& passages() const { return passages_; }
    const std::vector<TimedEvent>& applicationEvents() const { return applicationEvents_; }
    const std::vector<TimedEvent>& noticesDelivered() const { return notices_; }
    const std::vector<EventSourceState>& sourceRequests() const { return sourceRequests_; }
    std::size_t discardedPostCount() const { return discardedPosts_; }
    int tapCreateAttempts() const { return tapCreateAttempts_; }
    void clearRecords();

    // Installed taps, in the order they see events (newest first).
    std::size_t tapCount() const;
    bool tapEnabled(std::size_t index = 0) const;
    EventMask tapMask(std::size_t index = 0) const;
    // Posted events that have not yet come round.
    std::size_t waitingPostCount() const { return waiting_.size(); }

  private:
    struct TapState;
    class SimTap;

    Passage deliver(const Event& event, Origin origin);
    void deliverNotices();
    void scheduleNoticeDelivery();
    void deliverWaiting(std::size_t count);
    void scheduleWaitingDelivery();
    const TapState* installedTap(std::size_t index) const;
    void forEachHandler(const std::function<void(EventTapHandler&)>& call);
    void pruneRemovedTaps();

    SimClock& clock_;
    SimRunLoop& runLoop_;
    SimAccessibility& accessibility_;
    // Run-loop work holds this weakly, so work left behind after destruction does nothing.
    std::shared_ptr<SimEventServices*> self_;

    std::vector<std::shared_ptr<TapState>> taps_;  // creation order; delivered newest first
    std::deque<Event> waiting_;
    bool deliveryScheduled_ = false;
    int deliveryDepth_ = 0;
    Point cursor_;
    std::uint64_t heldButtons_ = 0;  // bit n: button n is down (buttons 0...63)

    std::vector<TimedEvent> posts_;
    std::vector<Passage> passages_;
    std::vector<TimedEvent> applicationEvents_;
    std::vector<TimedEvent> notices_;
    std::vector<EventSourceState> sourceRequests_;
    std::size_t discardedPosts_ = 0;
    int tapCreateAttempts_ = 0;
};

}  // namespace corvel
