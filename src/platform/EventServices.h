// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "platform/Event.h"
#include "platform/Point.h"

namespace corvel {

// The set of event types a tap listens for: bit (1 << type) per type. The disabled notices
// are not maskable; they always reach the callback.
using EventMask = std::uint64_t;

constexpr EventMask eventMaskBit(EventType type) {
    const auto value = static_cast<std::uint32_t>(type);
    return value < 64 ? EventMask{1} << value : EventMask{0};
}

constexpr EventMask eventMaskOf(std::initializer_list<EventType> types) {
    EventMask mask = 0;
    for (EventType type : types)
        mask |= eventMaskBit(type);
    return mask;
}

// Receives every event of the tap's mask before any application does, synchronously on the
// loop the tap runs on, and the disabled notices (whose result is ignored). A platform that
// knows more of what happened to its input than those notices say tells the handler so with
// the calls after the first.
class EventTapHandler {
  public:
    virtual ~EventTapHandler() = default;
    // The event to hand on (the one received, or a changed copy), or nothing to swallow it.
    virtual std::optional<Event> handleTappedEvent(const Event& event) = 0;

    // Input went past the tap for a while (the program stalled, or was stopped) and the tap
    // has been switched on again: releases of buttons held before may have been missed.
    virtual void inputInterrupted() = 0;
    // A mouse went away while holding these buttons (bit n: button n); their releases never
    // come. What it sent before has been handled. `device` is the id its events carried.
    virtual void mouseRemoved(std::uint64_t buttonsDown, const std::optional<MouseID>& device) = 0;
    // The tap is gone and stays gone until it is created anew; `reason` is a sentence for the
    // user in English, which is also its localisation key.
    virtual void tapLost(const std::string& reason) = 0;
};

// An installed tap. Destroying it removes the tap and its run-loop source: no callback
// follows, not even for events already posted.
class EventTap {
  public:
    virtual ~EventTap() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

struct EventSource {
    EventSourceState state;
};

// Observing, filtering and synthesising the input of the login session.
class EventServices {
  public:
    virtual ~EventServices() = default;

    // Installs a session tap at the head of the chain as an active filter for the types in
    // `mask`, enabled, with its source on the main run loop in common modes so it keeps
    // working while menus track. Null when the system refuses, usually for want of the
    // Accessibility permission. `handler` must outlive the tap.
    virtual std::unique_ptr<EventTap> createSessionTap(EventMask mask,
                                                       EventTapHandler& handler) = 0;

    // Why the last createSessionTap refused, when the platform knows a reason other than the
    // usual one (no Accessibility): a sentence for the user in English, which is also its
    // localisation key. Nothing by default.
    virtual std::optional<std::string> tapRefusalReason() const { return std::nullopt; }

    // Posts at the hardware level, so the event passes through the session's taps (ours
    // included) before it reaches an application. Returns at once; taps see it later.
    virtual void post(const Event& event) = 0;

    virtual Point cursorLocation() const = 0;

    // Whether the hardware holds `buttonNumber` down now (the HID system's state), whatever the
    // taps did with its events. Asked when a release may have gone past a disabled tap.
    virtual bool isButtonDown(std::int64_t buttonNumber) const = 0;

    // Nothing when the system cannot provide a source in that state.
    virtual std::optional<EventSource> createEventSource(EventSourceState state) = 0;

    // Keeps a synthetic key held: keyboard events posted after this call reach the system
    // `seconds` later than they would have, as a typist's finger stays on a key. A platform may
    // simply wait that long (the simulated one lets virtual time pass); one that must keep
    // reading input meanwhile holds back the later keyboard events instead.
    virtual void holdKeys(double seconds) = 0;
};

}  // namespace corvel
