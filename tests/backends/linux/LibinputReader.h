// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MockInput.h"

struct libinput;

namespace corvel::test {

// One frame as a clone wrote it: its events without the closing SYN_REPORT, and when it was
// written (seconds on any clock; only the differences count).
struct TimedFrame {
    double time = 0.0;
    std::vector<RawEvent> events;
};

// What a compositor hears from libinput about a wheel, in libinput's signs (positive: down,
// right): a scroll-wheel event with its high-resolution value, or a legacy axis event with its
// whole steps.
struct LibinputScroll {
    enum class Kind { wheel, legacyAxis };
    Kind kind = Kind::wheel;
    std::size_t frame = 0;  // the replayed frame it came with
    double time = 0.0;      // seconds after the first frame, from libinput's own stamp
    double vertical = 0.0;  // v120 units, or whole steps for a legacy event
    double horizontal = 0.0;
};

// The desktop's reading of a clone: a mocked evdev node with the clone's name, ids and
// capabilities, opened by the real libinput's path backend, the way a compositor (or X11's
// libinput driver) reads every input device. Frames are written straight into the node, each
// at its own time on the monotonic clock, so libinput's timers run as they do on a desktop.
//
// Needs the process to run under umockdev-wrapper. Umockdev 0.17 emulates a node that libinput
// can almost open by itself; the rest is here: the node's device number in its udev record,
// an answer of "initialised" for it (there is no udev database), and an fstat of its
// descriptor that reports the device number (libinput compares the two).
class LibinputReader {
  public:
    // `eventNumber` names the node (/dev/input/eventN); it must be free in the testbed.
    LibinputReader(MockInput& input, const MouseSpec& capabilities, int eventNumber);
    ~LibinputReader();
    LibinputReader(const LibinputReader&) = delete;
    LibinputReader& operator=(const LibinputReader&) = delete;

    // Writes the frames into the node, each `frames[i].time - frames[0].time` seconds after the
    // first, dispatching libinput whenever it has something to do, as a compositor's loop
    // does; then goes on listening for `listenAfter` seconds. Returns every wheel event
    // libinput delivered, in order.
    std::vector<LibinputScroll> replay(const std::vector<TimedFrame>& frames,
                                       double listenAfter = 0.1);
    // When the last replay wrote each frame, in seconds after the first.
    const std::vector<double>& writtenAt() const { return writtenAt_; }

  private:
    void dispatch(std::vector<LibinputScroll>& out, const std::vector<std::int64_t>& stamps,
                  std::int64_t startMicroseconds);

    MockInput& input_;
    std::string devnode_;
    std::string syspath_;
    std::shared_ptr<FakeEvdevNode> node_;
    UMockdevIoctlBase* handler_ = nullptr;
    libinput* libinput_ = nullptr;
    std::vector<double> writtenAt_;
};

}  // namespace corvel::test
