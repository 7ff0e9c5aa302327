// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/linux/DeviceWriter.h"
#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/HeldKeyQueue.h"
#include "backends/linux/HiResScrollEncoder.h"
#include "backends/linux/UinputDevice.h"
#include "platform/Event.h"
#include "platform/RunLoop.h"

namespace corvel {

// What the program posts, on the virtual devices: scrolls as high-resolution wheel units
// (HiResScrollEncoder, then the copy's CloneWheel) and clicks on the copy of the mouse in use, keys
// on the virtual keyboard made with the tap, held back in order while a key's hold lasts
// (HeldKeyQueue). What cannot be posted is dropped and said once.
class EventPoster {
  public:
    // The mouse whose copy scrolls and clicks leave through, if any.
    using PostingMouse = std::function<GrabbedMouse*()>;

    // `now`: the clock the mice stamp their events with.
    EventPoster(RunLoop& runLoop, double pixelsPerNotch, DeviceWriter& writer,
                PostingMouse postingMouse, std::function<double()> now);
    EventPoster(const EventPoster&) = delete;
    EventPoster& operator=(const EventPoster&) = delete;

    void post(const Event& event);
    // Presses and releases a key that has no code in the program's number space (the media
    // keys). False without a keyboard.
    bool pressLinuxKey(std::uint16_t linuxCode);
    void holdKeys(double seconds) { heldKeys_.hold(seconds); }

    // The virtual keyboard, while a tap exists.
    void setKeyboard(std::unique_ptr<UinputDevice> keyboard) { keyboard_ = std::move(keyboard); }
    bool hasKeyboard() const { return keyboard_ != nullptr; }
    // The tap went: keys waiting go out, then the keyboard goes; scrolls start afresh.
    void finish();
    // The process is about to be stopped: keys waiting go out and nothing stays pressed.
    void suspend();
    // Access ended: keys waiting are dropped rather than typed for whoever has the seat now,
    // and the keyboard goes, letting go of what it holds.
    void dropKeyboard();

  private:
    void writeKeys(std::span<const input_event> events);
    void logOnce(bool& flag, const std::string& line);

    DeviceWriter& writer_;
    PostingMouse postingMouse_;
    std::function<double()> now_;
    HiResScrollEncoder encoder_;
    std::unique_ptr<UinputDevice> keyboard_;
    HeldKeyQueue heldKeys_;

    bool warnedNoMouse_ = false;
    bool warnedKey_ = false;
    bool warnedButton_ = false;
};

}  // namespace corvel
