// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "backends/linux/CloneWheel.h"
#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/EvdevReader.h"
#include "backends/linux/MouseNode.h"
#include "backends/linux/UinputDevice.h"
#include "platform/DescriptorWatcher.h"
#include "platform/MouseID.h"
#include "platform/Signal.h"

struct libevdev;

namespace corvel {

// One mouse under the tap: its reader (the evdev descriptor, the libevdev handle and the frame
// being read), its virtual copy and its descriptor watch, owned together and let go of
// together, and the state of its grab, which changes in one place (handle).
//
//   ungrabbed --(wanted, no button down on the mouse or its copy)--> grabbed
//   ungrabbed/busy --(the grab is refused: another program holds the mouse)--> busy
//   busy --(retry due, wanted, no button down)--> grabbed
//   grabbed --(not wanted: no tap, or the process is being stopped)--> ungrabbed
//   grabbed --(the stall supervisor let go of it)--> ungrabbed
//   any --(the mouse went away, or the grab failed for another reason)--> gone
//
// While ungrabbed the mouse's input reaches the desktop directly. Frames stamped before it was
// let go of went to nobody yet: they are passed on through the copy (fate passOn); later ones
// only keep the picture of the mouse up to date (fate seen). Frames of a grabbed mouse are the
// tap's (fate route), unless they were stamped before the grab.
//
// Every transition is said on one line, "state → input → state", as the input loop makes it.
class GrabbedMouse {
  public:
    enum class State : std::uint8_t { ungrabbed, grabbed, busy, gone };
    enum class Input : std::uint8_t {
        settle,     // re-decide: the wish, the buttons or the time changed
        stallTrip,  // the supervisor let go of it at `at`
        vanished,   // reading failed for good or udev says it is gone
    };
    enum class Fate : std::uint8_t { route, passOn, seen };

    // What a transition means for the tap above.
    struct Outcome {
        bool grabbed = false;      // it was grabbed just now
        bool interrupted = false;  // ... after input had gone past the tap
    };

    static constexpr double never = -std::numeric_limits<double>::infinity();
    // Times kept in whole microseconds, as events are stamped, so that an event stamped at the
    // very instant of a grab or a stall compares as that instant.
    using Microseconds = std::int64_t;
    static constexpr Microseconds neverMicroseconds = std::numeric_limits<Microseconds>::min();
    // How long a mouse held by another program waits before it is asked for again.
    static constexpr double busyRetryInterval = 0.5;

    // What the mouse itself has, before its copy adds what the program posts.
    struct Capabilities {
        bool monotonicStamps = false;
        bool hiResWheel = false;
        bool hiResHWheel = false;
    };

    // Where the frames a mouse sends go, as each is complete.
    class FrameSink {
      public:
        virtual ~FrameSink() = default;
        virtual void frame(GrabbedMouse& mouse, std::span<const input_event> frame) = 0;
    };

    // Takes ownership of `fd`, `device` and `clone`. `id`: how its owner tells it from others,
    // for good (descriptors are numbers the system gives out again). `now`: the clock the
    // mouse stamps its events with.
    GrabbedMouse(std::uint64_t id, MouseNode node, int fd, libevdev* device,
                 std::unique_ptr<UinputDevice> clone, PointerIntegrator& pointer,
                 Capabilities capabilities, std::function<double()> now);
    // Stops watching, releases what the copy holds and destroys it, lets go of the grab and
    // closes the descriptor.
    ~GrabbedMouse();
    GrabbedMouse(const GrabbedMouse&) = delete;
    GrabbedMouse& operator=(const GrabbedMouse&) = delete;

    // The one place the grab changes, on the input loop only. `wanted`: whether the tap wants
    // the mouse now; `now` and `at` are seconds of the clock the mouse stamps its events with.
    //
    // It takes no lock, though the stall supervisor's thread may be letting go of the same
    // grab meanwhile: that thread never grabs and never touches this state, only the kernel's
    // grab (letting go twice is harmless) and the copy's buttons (shared through atomics,
    // UinputDevice). It works only on the mice it was last told are grabbed, and a trip names
    // the mice it let go of by id, so a mouse grabbed here after a trip is never taken for one
    // it released. What its lock guards is the list and the lifetimes: a mouse is destroyed
    // only once a list without it has been handed over (StallPolicy::watch).
    Outcome handle(Input input, bool wanted, double now, double at = never);

    Fate fateOf(std::span<const input_event> frame) const;

    std::uint64_t id() const { return id_; }
    State state() const { return state_; }
    bool isGone() const { return state_ == State::gone; }
    const MouseNode& node() const { return node_; }
    // What its events carry: the id the device list gives it, or none.
    const std::optional<MouseID>& mouseID() const { return mouseID_; }
    int fd() const { return reader_.fd(); }
    UinputDevice& clone() { return *clone_; }
    EvdevFrameTranslator& translator() { return translator_; }
    void setWatch(std::unique_ptr<DescriptorWatch> watch) { watch_ = std::move(watch); }
    // Ends once the descriptor is closed: whoever handed it over may take the mouse back.
    void setLease(Subscription lease) { lease_ = std::move(lease); }

    // Buttons 0 to 7 the mouse holds down now, as libevdev keeps them (bit n: button n).
    std::uint32_t buttonsDown() const;
    // A button the mouse no longer holds must not stay down on the copy: sends the release.
    void releaseWhatTheMouseLetGo();

    // Reads one batch of what the mouse sent (one system call); every whole frame goes to
    // `sink`, until the mouse is gone.
    EvdevReader::Batch read(FrameSink& sink);

    static const char* name(State state);
    static const char* name(Input input);
    // What the program's scrolls have sent on the copy's wheels, as the desktop reads them.
    CloneWheel& wheel() { return wheel_; }

  private:
    Outcome transition(Input input, bool wanted, double now, double at);
    Outcome tryGrab(double now);
    void ungrab(double at);

    Subscription lease_;  // first: it ends last, after the descriptor is closed
    std::uint64_t id_;
    MouseNode node_;
    std::optional<MouseID> mouseID_;
    EvdevReader reader_;
    std::unique_ptr<UinputDevice> clone_;
    CloneWheel wheel_;
    EvdevFrameTranslator translator_;
    std::unique_ptr<DescriptorWatch> watch_;
    State state_ = State::ungrabbed;
    bool holdsGrab_ = false;  // the kernel's grab is ours, as far as this loop knows
    bool monotonicStamps_;
    bool interrupted_ = false;                    // input went past the tap since the last grab
    Microseconds grabbedAt_ = neverMicroseconds;  // frames stamped before reached the desktop
    Microseconds passUntil_ = neverMicroseconds;  // frames stamped up to it came while grabbed
    double retryAt_ = never;                      // busy: when to ask again
    bool saidBusy_ = false;
};

}  // namespace corvel
