// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace corvel::pipes {

// Pipes standing in for a mouse's evdev node and for /dev/uinput, where the kernel's devices
// are not to be had (benchmarks, fuzzing). A program that links PipeDevices.cpp has the evdev
// and uinput requests made on any descriptor answered as a five-button mouse with motion and
// both wheels, classic and high-resolution, would answer them; grabs and device creation
// succeed.

// The mouse: the services read one end, the caller writes frames into the other.
struct PipeMouse {
    PipeMouse();
    ~PipeMouse();
    PipeMouse(const PipeMouse&) = delete;
    PipeMouse& operator=(const PipeMouse&) = delete;

    // Handed to the services, which own it from then on.
    int takeReadEnd();
    // False when the pipe is full (the reader fell behind).
    bool send(std::span<const input_event> events);

    int readEnd = -1;
    int writeEnd = -1;
};

// What the services write to their virtual devices (a FIFO at `path`, every device's events in
// one stream, in order).
struct PipeUinput {
    PipeUinput();
    ~PipeUinput();
    PipeUinput(const PipeUinput&) = delete;
    PipeUinput& operator=(const PipeUinput&) = delete;

    // Everything written since the last call.
    std::vector<input_event> take();
    // Throws away what was written, as fast as it comes.
    void drain();

    std::string path;
    int readEnd = -1;
};

// An event as the kernel hands it over, stamped with the monotonic clock.
input_event stampedEvent(std::uint16_t type, std::uint16_t code, std::int32_t value);

}  // namespace corvel::pipes
