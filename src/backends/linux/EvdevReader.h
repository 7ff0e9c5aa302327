// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <array>
#include <cstddef>
#include <functional>
#include <span>

#include "backends/linux/EvdevFrameTranslator.h"

struct libevdev;

namespace corvel {

// Reads one mouse's evdev descriptor: a batch of events per system call, straight into a
// buffer, put together into frames (its events up to SYN_REPORT). libevdev keeps the key state
// (every button change is told to it) and, after the kernel dropped events (SYN_DROPPED),
// says how the device differs from what was last read.
class EvdevReader {
  public:
    // Where whole frames go, as each is complete.
    class FrameSink {
      public:
        virtual ~FrameSink() = default;
        // False stops the batch: the mouse went away while its frame was handled.
        virtual bool frame(std::span<const input_event> frame) = 0;
    };

    struct Batch {
        enum class Status : std::uint8_t {
            more,     // the buffer was filled: the kernel may have more
            drained,  // nothing more to read now, or the sink said stop
            failed,   // reading failed; `error` says why
        };
        Status status = Status::drained;
        int error = 0;
    };

    // Takes ownership of `fd` and `device`. `now` gives the time the differences found after
    // dropped events are stamped with.
    EvdevReader(int fd, libevdev* device, std::function<double()> now);
    // Frees the libevdev handle and closes the descriptor.
    ~EvdevReader();
    EvdevReader(const EvdevReader&) = delete;
    EvdevReader& operator=(const EvdevReader&) = delete;

    int fd() const { return fd_; }
    libevdev* device() const { return device_; }

    // One system call's worth of events.
    Batch readBatch(FrameSink& sink);

  private:
    bool append(const input_event& ev, FrameSink& sink);
    bool resync(FrameSink& sink);

    int fd_;
    libevdev* device_;
    std::function<double()> now_;
    std::array<input_event, EvdevFrameTranslator::maxFrameEvents> frame_{};
    std::size_t frameLength_ = 0;
    std::array<input_event, 64> buffer_{};
};

}  // namespace corvel
