// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/EvdevFrameTranslator.h"

#include <algorithm>
#include <limits>

#include "backends/linux/WheelUnits.h"

namespace corvel {

namespace {

constexpr std::array<std::uint16_t, 8> buttonCodes{BTN_LEFT,  BTN_RIGHT,   BTN_MIDDLE, BTN_SIDE,
                                                   BTN_EXTRA, BTN_FORWARD, BTN_BACK,   BTN_TASK};

// Wide, so that a device's 32-bit count of steps times it cannot overflow.
constexpr std::int64_t unitsPerNotch = wheelUnitsPerNotch;

// A device sends 32-bit values; a frame's sum of them stays in that range, at its ends when
// the values would pass them.
void addSaturated(std::int32_t& sum, std::int64_t value) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    sum = static_cast<std::int32_t>(std::clamp(sum + value, lowest, highest));
}

// numerator / divisor truncated toward zero, with what the division leaves kept in `carry`
// and added to the next numerator, so that successive quotients add up to the exact total.
std::int64_t divideCarrying(std::int64_t numerator, std::int64_t divisor, std::int64_t& carry) {
    const std::int64_t total = numerator + carry;
    carry = total % divisor;
    return total / divisor;
}

}  // namespace

// A wheel axis in the program's form: whole lines when the units make whole notches, and the
// exact amount in the fixed-point delta. A part of a notch (a high-resolution wheel between
// detents) has no line delta, so readers of lines fall back to the fixed-point value; what its
// fixed-point value and its pixels cannot hold is carried to the next partial notch, so no
// unit is lost however the device splits its notches. A whole notch converts exactly and
// leaves the carry alone, so its lines and fixed-point value always agree. |units| <= 2^31, so
// nothing here leaves 64 bits.
ScrollAxisDeltas EvdevFrameTranslator::wheelAxis(std::int64_t units, WheelCarry& carry) {
    constexpr std::int64_t fixedUnitsPerLine = 65536;
    ScrollAxisDeltas axis;
    std::int64_t fixed = 0;
    if (units % unitsPerNotch == 0) {
        axis.lineDelta = units / unitsPerNotch;
        fixed = axis.lineDelta * fixedUnitsPerLine;
        axis.pointDelta = axis.lineDelta * Event::pixelsPerLine;
    } else {
        fixed = divideCarrying(units * fixedUnitsPerLine, unitsPerNotch, carry.fixedPoint);
        axis.pointDelta = divideCarrying(units * Event::pixelsPerLine, unitsPerNotch, carry.pixels);
    }
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    axis.fixedPtDelta =
        Fixed16_16::fromRaw(static_cast<std::int32_t>(std::clamp(fixed, lowest, highest)));
    return axis;
}

std::optional<std::int64_t> EvdevFrameTranslator::buttonNumber(std::uint16_t code) {
    const auto found = std::find(buttonCodes.begin(), buttonCodes.end(), code);
    if (found == buttonCodes.end()) return std::nullopt;
    return found - buttonCodes.begin();
}

std::optional<std::uint16_t> EvdevFrameTranslator::buttonCode(std::int64_t buttonNumber) {
    if (buttonNumber < 0 || buttonNumber >= static_cast<std::int64_t>(buttonCodes.size()))
        return std::nullopt;
    return buttonCodes[static_cast<std::size_t>(buttonNumber)];
}

EvdevFrameTranslator::EvdevFrameTranslator(PointerIntegrator& pointer, bool hiResWheel,
                                           bool hiResHWheel)
    : pointer_(pointer), hiResWheel_(hiResWheel), hiResHWheel_(hiResHWheel) {}

EventType EvdevFrameTranslator::movementType() const {
    if (held_ & 1U) return EventType::leftMouseDragged;
    if (held_ & 2U) return EventType::rightMouseDragged;
    if (held_ != 0) return EventType::otherMouseDragged;
    return EventType::mouseMoved;
}

std::int64_t EvdevFrameTranslator::firstHeldButton() const {
    for (std::int64_t n = 0; n < 8; ++n) {
        if (held_ >> n & 1U) return n;
    }
    return 0;
}

void EvdevFrameTranslator::translate(std::span<const input_event> frame, Output& out) {
    out.events.clear();
    out.classicWheelOnly = false;
    const std::size_t count = std::min(frame.size(), maxFrameEvents);
    std::fill_n(out.owner.begin(), count, wholeFrame);

    std::int32_t dx = 0;
    std::int32_t dy = 0;
    bool moved = false;
    std::int32_t wheel = 0;
    std::int32_t hwheel = 0;
    bool wheeled = false;
    bool sawHiRes = false;
    constexpr std::uint8_t motionSlot = 0xFE;  // placeholders, resolved below
    constexpr std::uint8_t wheelSlot = 0xFD;

    // Motion first: it happened with the buttons as they were before this frame.
    for (std::size_t i = 0; i < count; ++i) {
        const input_event& ev = frame[i];
        if (ev.type != EV_REL) continue;
        switch (ev.code) {
            case REL_X:
                addSaturated(dx, ev.value);
                moved = true;
                out.owner[i] = motionSlot;
                break;
            case REL_Y:
                addSaturated(dy, ev.value);
                moved = true;
                out.owner[i] = motionSlot;
                break;
            case REL_WHEEL:
                if (!hiResWheel_) addSaturated(wheel, ev.value * unitsPerNotch);
                wheeled = true;
                out.owner[i] = wheelSlot;
                break;
            case REL_WHEEL_HI_RES:
                if (hiResWheel_) addSaturated(wheel, ev.value);
                sawHiRes = true;
                wheeled = true;
                out.owner[i] = wheelSlot;
                break;
            case REL_HWHEEL:
                if (!hiResHWheel_) addSaturated(hwheel, ev.value * unitsPerNotch);
                wheeled = true;
                out.owner[i] = wheelSlot;
                break;
            case REL_HWHEEL_HI_RES:
                if (hiResHWheel_) addSaturated(hwheel, ev.value);
                sawHiRes = true;
                wheeled = true;
                out.owner[i] = wheelSlot;
                break;
            default:
                break;
        }
    }

    std::uint8_t motionIndex = wholeFrame;
    if (moved) {
        const Point at = pointer_.move(dx, dy);
        motionIndex = static_cast<std::uint8_t>(out.events.size());
        out.events.push_back(Event::mouse(movementType(), at, firstHeldButton()));
    }

    const Point at = pointer_.location();
    for (std::size_t i = 0; i < count; ++i) {
        const input_event& ev = frame[i];
        if (out.owner[i] == motionSlot) {
            out.owner[i] = motionIndex;
            continue;
        }
        if (ev.type != EV_KEY || ev.value == 2) continue;  // 2: autorepeat
        const auto number = buttonNumber(ev.code);
        if (!number || out.events.size() + 1 >= maxEvents) continue;
        const bool down = ev.value != 0;
        const std::uint32_t bit = 1U << *number;
        if (down == ((held_ & bit) != 0)) continue;  // no change: nothing to report
        held_ = down ? held_ | bit : held_ & ~bit;
        EventType type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
        if (*number == 0) type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
        if (*number == 1) type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
        out.owner[i] = static_cast<std::uint8_t>(out.events.size());
        out.events.push_back(Event::mouse(type, at, *number));
    }

    std::uint8_t wheelIndex = wholeFrame;
    if (wheeled && (wheel != 0 || hwheel != 0)) {
        Event scroll;
        scroll.type = EventType::scrollWheel;
        scroll.location = at;
        scroll.verticalScroll = wheelAxis(wheel, verticalCarry_);
        // The program counts left as positive.
        scroll.horizontalScroll = wheelAxis(-static_cast<std::int64_t>(hwheel), horizontalCarry_);
        wheelIndex = static_cast<std::uint8_t>(out.events.size());
        out.events.push_back(scroll);
        out.classicWheelOnly = !sawHiRes;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (out.owner[i] == wheelSlot) out.owner[i] = wheelIndex;
    }
}

}  // namespace corvel
