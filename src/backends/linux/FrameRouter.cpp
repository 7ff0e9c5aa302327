// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/FrameRouter.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "backends/linux/WheelUnits.h"

namespace corvel {
namespace {

bool isSynReport(const input_event& ev) {
    return ev.type == EV_SYN && ev.code == SYN_REPORT;
}

}  // namespace

void FrameRouter::connect(EventTapHandler& handler, EventMask mask) {
    handler_ = &handler;
    mask_ = mask;
    enabled_ = true;
}

void FrameRouter::disconnect() {
    handler_ = nullptr;
    enabled_ = false;
}

void FrameRouter::forget(const GrabbedMouse& mouse) {
    if (mouseInUse_ == &mouse) mouseInUse_ = nullptr;
}

void FrameRouter::frame(GrabbedMouse& mouse, std::span<const input_event> frame) {
    switch (mouse.fateOf(frame)) {
        case GrabbedMouse::Fate::route:
            mouseInUse_ = &mouse;
            route(mouse, frame);
            break;
        case GrabbedMouse::Fate::passOn:
            // Sent while the mouse was grabbed, before input went past the tap: nobody has
            // seen it yet, and it passes the tap untouched, as on a switched-off tap.
            writer_.write(mouse.clone(), frame);
            mouse.translator().translate(frame, translated_);
            break;
        case GrabbedMouse::Fate::seen:
            // It reached the desktop already; only the picture of the mouse follows it.
            mouse.translator().translate(frame, translated_);
            break;
    }
    if (!mouse.isGone()) mouse.releaseWhatTheMouseLetGo();
}

void FrameRouter::route(GrabbedMouse& mouse, std::span<const input_event> frame) {
    mouse.translator().translate(frame, translated_);
    const bool routing = enabled_ && handler_ != nullptr;
    std::uint32_t swallowed = 0;
    for (std::size_t i = 0; i < translated_.events.size(); ++i) {
        Event& event = translated_.events[i];
        event.flags |= modifierFlags_;
        event.device = mouse.mouseID();
        if (onInput) onInput(event);
        if (!routing || (mask_ & eventMaskBit(event.type)) == 0) continue;
        if (!handler_->handleTappedEvent(event)) swallowed |= 1U << i;
        if (mouse.isGone() || !handler_) return;
    }
    if (swallowed == 0 && !translated_.classicWheelOnly) {
        writer_.write(mouse.clone(), frame);
    } else {
        writeFiltered(mouse, frame, swallowed);
    }
}

// Sends on what passed of a frame: the raw events of every event that passed, what belongs
// to the frame as a whole when anything passed, and the SYN_REPORT. A classic wheel step gets
// its high-resolution value too, as the copy announces a high-resolution wheel and readers of
// such a wheel ignore the classic steps.
void FrameRouter::writeFiltered(GrabbedMouse& mouse, std::span<const input_event> frame,
                                std::uint32_t swallowed) {
    const auto& out = translated_;
    const std::size_t eventCount = out.events.size();
    const bool anyPassed =
        eventCount == 0 || static_cast<std::size_t>(std::popcount(swallowed)) < eventCount;
    constexpr std::int32_t mostSteps =
        std::numeric_limits<std::int32_t>::max() / wheelUnitsPerNotch;
    std::size_t n = 0;
    std::int32_t wheel = 0;
    std::int32_t hwheel = 0;
    bool wheelPassed = false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const input_event& ev = frame[i];
        if (isSynReport(ev)) continue;
        const std::uint8_t owner = out.owner[i];
        const bool keep =
            owner == EvdevFrameTranslator::wholeFrame ? anyPassed : (swallowed >> owner & 1U) == 0;
        if (!keep) continue;
        outFrame_[n++] = ev;
        if (ev.type == EV_REL && owner != EvdevFrameTranslator::wholeFrame) {
            // A frame holds one value per code; the steps are kept within what a unit count
            // can say.
            if (ev.code == REL_WHEEL) wheel = std::clamp(ev.value, -mostSteps, mostSteps);
            if (ev.code == REL_HWHEEL) hwheel = std::clamp(ev.value, -mostSteps, mostSteps);
            wheelPassed = wheelPassed || ev.code == REL_WHEEL || ev.code == REL_HWHEEL;
        }
    }
    if (out.classicWheelOnly && wheelPassed) {
        if (wheel != 0)
            outFrame_[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, wheel * wheelUnitsPerNotch);
        if (hwheel != 0)
            outFrame_[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, hwheel * wheelUnitsPerNotch);
    }
    if (n == 0) return;
    outFrame_[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
    writer_.write(mouse.clone(), {outFrame_.data(), n});
}

}  // namespace corvel
