// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Result.h"

struct libevdev;
struct libevdev_uinput;

namespace corvel {

// A virtual input device of ours, made through uinput: the clone of a grabbed mouse through
// which what passes is sent on, or the keyboard that presses the program's keys. It remembers
// which keys and buttons it holds down, so that letting it go never leaves one stuck.
class UinputDevice {
  public:
    // A copy of `source` (its name, ids and capabilities) that can also send every button the
    // program clicks and the high-resolution wheel it scrolls with. Takes ownership of
    // `uinputFd`, an open descriptor of the uinput device.
    static Result<std::unique_ptr<UinputDevice>> cloneOf(libevdev* source, int uinputFd);
    // A keyboard that can press every key of `linuxCodes`. Takes ownership of `uinputFd`.
    static Result<std::unique_ptr<UinputDevice>> keyboard(std::span<const std::uint16_t> linuxCodes,
                                                          int uinputFd);

    // Releases whatever it holds, then destroys the device.
    ~UinputDevice();
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    // Sends `events` in one write; they should end with SYN_REPORT. False when the write
    // failed (the reason in errno).
    bool write(std::span<const input_event> events);
    // Sends a release of every key and button held, in one frame.
    void releaseAll();
    bool holds(std::uint16_t code) const { return code < held_.size() && held_[code]; }
    // The mouse buttons held (bit n: BTN_LEFT + n, for the eight buttons from BTN_LEFT).
    std::uint32_t heldButtons();

    // The one call another thread may make: the stall supervisor, while the thread that owns
    // the device is stuck, sends a release of every mouse button it holds, so that nothing
    // stays pressed meanwhile. The owner learns of it on its next write and does not send
    // those releases again.
    void releaseButtonsFromAnotherThread();

  private:
    UinputDevice(libevdev_uinput* device, int fd) : device_(device), fd_(fd) {}
    void forgetButtonsReleasedElsewhere();

    libevdev_uinput* device_;
    int fd_;
    std::bitset<KEY_CNT> held_;
    // The mouse buttons of held_, for the supervisor's thread, and what it released.
    std::atomic<std::uint32_t> sharedHeldButtons_{0};
    std::atomic<std::uint32_t> releasedElsewhere_{0};
};

}  // namespace corvel
