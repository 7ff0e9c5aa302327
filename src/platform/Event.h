// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Fixed16_16.h"
#include "platform/MouseID.h"
#include "platform/Point.h"

namespace corvel {

// Event types, numbered as the platform numbers them (a back end translates at its edge).
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    // Notices the system hands to a tap's callback (never in an event mask) when it has
    // switched the tap off, for a slow callback or because of user input.
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// Modifier bits of Event::flags. Other bits (Caps Lock, numeric pad, device bits) may be set
// too.
struct EventFlags {
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
    static constexpr std::uint64_t secondaryFn = 0x800000;
};

// Phase of a gesture-like scroll (trackpads, and our own glides). Values not listed here (a
// device's "may begin", say) can occur and are kept as they are.
enum class ScrollPhase : std::uint32_t {
    none = 0,
    began = 1,
    changed = 2,
    ended = 4,
    cancelled = 8,
};

enum class MomentumPhase : std::uint32_t {
    none = 0,
    begin = 1,
    continuing = 2,
    end = 3,
};

// The three deltas a scroll event carries for one axis.
// Where a synthetic event's key and button state come from.
enum class EventSourceState : std::uint8_t {
    hidSystem,        // the state of the hardware
    combinedSession,  // every source of the login session together
};

struct ScrollAxisDeltas {
    std::int64_t lineDelta = 0;   // whole lines (wheel notches)
    Fixed16_16 fixedPtDelta;      // the same motion with its fraction
    std::int64_t pointDelta = 0;  // pixels

    friend constexpr bool operator==(const ScrollAxisDeltas&, const ScrollAxisDeltas&) = default;
};

// One input event with the fields Corvel reads and writes. A plain value: no heap, cheap to
// copy, compared field by field.
struct Event {
    // Values of sourceUserData that mark events Corvel posted itself, so that its own tap lets
    // them through when they come back.
    static constexpr std::int64_t scrollMarker = 0xCAFE;
    static constexpr std::int64_t replayedClickMarker = 0xBEEF;

    // Pixels per line assumed when a pixel scroll event is given its line deltas.
    static constexpr std::int64_t pixelsPerLine = 10;

    EventType type = EventType::null;
    Point location;  // global display points
    std::uint64_t flags = 0;
    std::int64_t buttonNumber = 0;  // 0 left, 1 right, 2 middle, 3 and up extra buttons

    ScrollAxisDeltas verticalScroll;    // axis 1
    ScrollAxisDeltas horizontalScroll;  // axis 2
    bool isContinuous = false;          // pixel-precise (trackpad-like) rather than notched
    ScrollPhase scrollPhase = ScrollPhase::none;
    MomentumPhase momentumPhase = MomentumPhase::none;

    std::int64_t sourceUserData = 0;

    std::uint16_t keyCode = 0;  // virtual key code
    bool keyDown = false;

    // The source a synthetic key or click is made from; none for hardware input and scrolls.
    // A back end creates mouse events with the button limited to 0...4294967295 and then
    // carries buttonNumber in full.
    std::optional<EventSourceState> source;

    // The mouse that sent the event, where the platform can tell (the device list's id, the key
    // of the mouse's own profile); none where it cannot, and on everything the program posts.
    std::optional<MouseID> device;

    // A continuous scroll event of whole pixels on two wheels (vertical, horizontal), made the
    // way the platform makes one: the pixels go into pointDelta and, as whole units, into
    // fixedPtDelta; lineDelta is pixels / pixelsPerLine truncated toward zero but at least one
    // line for any motion, so a reader of line deltas alone still sees which way it goes.
    // Events made without a source carry the current pointer position; pass it as `location`.
    static Event pixelScroll(std::int32_t verticalPixels, std::int32_t horizontalPixels,
                             Point location = {});

    // A mouse-button or pointer event of `type` at `location` for `buttonNumber`.
    static Event mouse(EventType type, Point location, std::int64_t buttonNumber);

    // A key-down or key-up of `keyCode` with no modifier flags.
    static Event keyboard(std::uint16_t keyCode, bool down);

    // The notice a tap's callback receives when the system has disabled the tap.
    static Event tapDisabledNotice(EventType noticeType);

    friend constexpr bool operator==(const Event&, const Event&) = default;
};

}  // namespace corvel
