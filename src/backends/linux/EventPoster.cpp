// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/EventPoster.h"

#include <array>
#include <utility>

#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/LinuxKeyCodes.h"
#include "platform/Log.h"

namespace corvel {

// Turns events into evdev frames, each closed by a SYN_REPORT. Scrolls and clicks go to the copy
// of whichever mouse postingMouse_ names at that moment, while keys pass through heldKeys_, whose
// callback does the actual write to keyboard_. Because that callback needs the keyboard, the
// methods that end or pause posting settle the queue before they touch keyboard_. Scrolls also
// depend on state kept between calls, in encoder_ and in the wheel of the mouse's copy.
EventPoster::EventPoster(RunLoop& runLoop, double pixelsPerNotch, DeviceWriter& writer,
                         PostingMouse postingMouse, std::function<double()> now)
    : writer_(writer),
      postingMouse_(std::move(postingMouse)),
      now_(std::move(now)),
      encoder_(pixelsPerNotch),
      heldKeys_(runLoop, [this](std::span<const input_event> events) {
          // The queue may call this later than the post that filled it, so the keyboard is looked
          // up at write time; without one the events are discarded.
          if (keyboard_) writer_.write(*keyboard_, events);
      }) {}

void EventPoster::post(const Event& event) {
    switch (event.type) {
        case EventType::scrollWheel: {
            const auto pixels = [](const ScrollAxisDeltas& axis) {
                // The whole-pixel delta wins unless it is zero, so a scroll of less than a pixel
                // still counts: point 0 with fixed 0.4 gives 0.4, point 3 with fixed 3.4 gives
                // 3.0.
                return axis.pointDelta != 0 ? static_cast<double>(axis.pointDelta)
                                            : axis.fixedPtDelta.toDouble();
            };
            const HiResScrollEncoder::Units units =
                encoder_.encode(pixels(event.verticalScroll), pixels(event.horizontalScroll));
            // Returns before the mouse is looked up, so a scroll that yields no units never sets
            // off the no-mouse warning.
            if (units.empty()) return;
            GrabbedMouse* mouse = postingMouse_();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to scroll on; the scroll is dropped");
                return;
            }
            const CloneWheel::Frame sent =
                mouse->wheel().send(units.vertical, units.horizontal, now_());
            if (sent.empty()) return;
            // Room for the four wheel axes and the SYN_REPORT. Only non-zero axes are added, so a
            // vertical scroll with both of its values set writes three events.
            std::array<input_event, 5> frame{};
            std::size_t n = 0;
            if (sent.wheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, sent.wheelHiRes);
            if (sent.wheel) frame[n++] = makeInputEvent(EV_REL, REL_WHEEL, sent.wheel);
            if (sent.hwheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, sent.hwheelHiRes);
            if (sent.hwheel) frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL, sent.hwheel);
            frame[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
            writer_.write(mouse->clone(), {frame.data(), n});
            return;
        }
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
        case EventType::otherMouseDown:
        case EventType::otherMouseUp: {
            const auto code = EvdevFrameTranslator::buttonCode(event.buttonNumber);
            if (!code) {
                logOnce(warnedButton_, "⚠️ Button " + std::to_string(event.buttonNumber) +
                                           " cannot be clicked on Linux; the click is dropped");
                return;
            }
            GrabbedMouse* mouse = postingMouse_();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to click with; the click is dropped");
                return;
            }
            // The type decides only between press and release; which button it is comes from
            // buttonNumber alone.
            const bool down = event.type == EventType::leftMouseDown ||
                              event.type == EventType::rightMouseDown ||
                              event.type == EventType::otherMouseDown;
            const std::array<input_event, 2> frame{makeInputEvent(EV_KEY, *code, down ? 1 : 0),
                                                   makeInputEvent(EV_SYN, SYN_REPORT, 0)};
            writer_.write(mouse->clone(), frame);
            return;
        }
        case EventType::keyDown:
        case EventType::keyUp: {
            if (!keyboard_) {
                logOnce(warnedKey_, "⚠️ No virtual keyboard; keys cannot be pressed");
                return;
            }
            const auto code = LinuxKeyCodes::toLinux(event.keyCode);
            if (!code) {
                logOnce(warnedKey_, "⚠️ Key code " + std::to_string(event.keyCode) +
                                        " has no Linux key; the key is not pressed");
                return;
            }
            const std::array<input_event, 2> frame{
                makeInputEvent(EV_KEY, *code, event.type == EventType::keyDown ? 1 : 0),
                makeInputEvent(EV_SYN, SYN_REPORT, 0)};
            // Goes through the queue, not straight to writer_, so that a release cannot overtake
            // its own press that is still waiting.
            writeKeys(frame);
            return;
        }
        default:
            return;  // pointer motion and the rest are never posted by the program
    }
}

bool EventPoster::pressLinuxKey(std::uint16_t linuxCode) {
    if (!keyboard_) return false;
    // Two frames, each with its own SYN_REPORT, so that readers see the key down before they see
    // it up.
    const std::array<input_event, 4> frames{
        makeInputEvent(EV_KEY, linuxCode, 1), makeInputEvent(EV_SYN, SYN_REPORT, 0),
        makeInputEvent(EV_KEY, linuxCode, 0), makeInputEvent(EV_SYN, SYN_REPORT, 0)};
    writeKeys(frames);
    return true;
}

void EventPoster::writeKeys(std::span<const input_event> events) {
    heldKeys_.write(events);
}

void EventPoster::finish() {
    // Must come before the reset: the queue's callback would discard these events once keyboard_
    // is null.
    heldKeys_.flush();
    keyboard_.reset();
    encoder_.reset();
}

void EventPoster::suspend() {
    // Flushed before releaseAll, since a waiting press written after it would leave its key down.
    // The keyboard itself stays.
    heldKeys_.flush();
    if (keyboard_) keyboard_->releaseAll();
}

void EventPoster::dropKeyboard() {
    // Emptied first, so that no waiting key can come out on a keyboard set later.
    heldKeys_.drop();
    keyboard_.reset();  // lets go of what it holds, then goes
}

// The flags are never cleared, so each lets one line through in the poster's lifetime; scrolls and
// clicks share the one for a missing mouse.
void EventPoster::logOnce(bool& flag, const std::string& line) {
    if (flag) return;
    flag = true;
    Log::line(line);
}

}  // namespace corvel
