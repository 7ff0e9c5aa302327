// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "backends/linux/DeviceWriter.h"
#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/GrabbedMouse.h"
#include "platform/EventServices.h"

namespace corvel {

// What becomes of each frame a mouse sends, by its fate (GrabbedMouse::fateOf). A grabbed
// mouse's frames are translated into the program's events and go through the tap's handler;
// what passes is written on the mouse's copy, unchanged when everything passed and in part
// when some was swallowed. Frames of a mouse let go of are passed on untouched when nobody has
// seen them yet, or only keep the picture of the mouse current. Afterwards the copy releases
// any button the mouse no longer holds. Nothing here allocates.
class FrameRouter final : public GrabbedMouse::FrameSink {
  public:
    explicit FrameRouter(DeviceWriter& writer) : writer_(writer) {}
    FrameRouter(const FrameRouter&) = delete;
    FrameRouter& operator=(const FrameRouter&) = delete;

    // The tap's handler while a tap exists, and the events it listens to.
    void connect(EventTapHandler& handler, EventMask mask);
    void disconnect();
    EventTapHandler* handler() const { return handler_; }
    // Off, everything read passes untouched.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The modifier keys held, as event flags, joined to every event from now on.
    void setModifierFlags(std::uint64_t flags) { modifierFlags_ = flags; }

    // The mouse whose frames were routed last, where posted events leave.
    GrabbedMouse* mouseInUse() const { return mouseInUse_; }
    void forget(const GrabbedMouse& mouse);
    void forgetAll() { mouseInUse_ = nullptr; }

    // Sees every event a grabbed mouse sends, before routing (the session recorder).
    std::function<void(const Event&)> onInput;

    void frame(GrabbedMouse& mouse, std::span<const input_event> frame) override;

  private:
    void route(GrabbedMouse& mouse, std::span<const input_event> frame);
    void writeFiltered(GrabbedMouse& mouse, std::span<const input_event> frame,
                       std::uint32_t swallowed);

    DeviceWriter& writer_;
    EventTapHandler* handler_ = nullptr;
    EventMask mask_ = 0;
    bool enabled_ = false;
    std::uint64_t modifierFlags_ = 0;
    GrabbedMouse* mouseInUse_ = nullptr;

    // Scratch space of the frame path, so that it allocates nothing.
    EvdevFrameTranslator::Output translated_;
    std::array<input_event, EvdevFrameTranslator::maxFrameEvents + 4> outFrame_{};
};

}  // namespace corvel
