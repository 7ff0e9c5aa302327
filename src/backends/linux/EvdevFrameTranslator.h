// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "backends/linux/PointerIntegrator.h"
#include "platform/Event.h"
#include "platform/FixedVector.h"

namespace corvel {

// One unstamped evdev event, as written to a virtual device (the kernel stamps it).
inline input_event makeInputEvent(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event ev{};
    ev.type = type;
    ev.code = code;
    ev.value = value;
    return ev;
}

// Turns one evdev frame of a mouse (its events up to SYN_REPORT) into the program's events:
// the motion first (moved, or dragged while a button is held), then each button change in the
// order it came, then the wheel. It also says which of the frame's raw events made which of
// them, so that a frame can be passed on in part when some of its events are swallowed.
class EvdevFrameTranslator {
  public:
    static constexpr std::size_t maxFrameEvents = 64;
    static constexpr std::size_t maxEvents = 12;
    // Owner of a raw event that belongs to the frame as a whole (SYN, MSC, unknown codes).
    static constexpr std::uint8_t wholeFrame = 0xFF;

    struct Output {
        FixedVector<Event, maxEvents> events;
        // For raw event i, the index into `events` of the event it became, or wholeFrame.
        std::array<std::uint8_t, maxFrameEvents> owner{};
        // The wheel came as classic steps only (no high-resolution values in the frame).
        bool classicWheelOnly = false;
    };

    // The button number of BTN_LEFT ... BTN_TASK (0 to 7); none for other codes.
    static std::optional<std::int64_t> buttonNumber(std::uint16_t code);
    // The BTN_* code of a button number 0 to 7; none for other numbers.
    static std::optional<std::uint16_t> buttonCode(std::int64_t buttonNumber);

    // A device with high-resolution wheel codes sends both kinds; only those are then read.
    EvdevFrameTranslator(PointerIntegrator& pointer, bool hiResWheel, bool hiResHWheel);

    // `frame` holds at most maxFrameEvents raw events; the SYN_REPORT may be among them.
    void translate(std::span<const input_event> frame, Output& out);

    // Buttons 0 to 7 held, as this translator has seen them (bit n: button n).
    std::uint32_t heldButtons() const { return held_; }
    void setHeldButtons(std::uint32_t held) { held_ = held; }

  private:
    // What the conversions of one wheel axis left over, owed to its next partial notch, in
    // 120ths (one notch's units) of a 1/65536 line and of a pixel.
    struct WheelCarry {
        std::int64_t fixedPoint = 0;
        std::int64_t pixels = 0;
    };
    static ScrollAxisDeltas wheelAxis(std::int64_t units, WheelCarry& carry);

    EventType movementType() const;
    std::int64_t firstHeldButton() const;

    PointerIntegrator& pointer_;
    bool hiResWheel_;
    bool hiResHWheel_;
    std::uint32_t held_ = 0;
    WheelCarry verticalCarry_;
    WheelCarry horizontalCarry_;
};

}  // namespace corvel
