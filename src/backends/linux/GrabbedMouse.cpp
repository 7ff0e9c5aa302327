// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/GrabbedMouse.h"

#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "backends/linux/MouseIdentity.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// Keeps the grab state of one evdev mouse and decides from it what becomes of the mouse's frames.
// Inputs enter through handle, transition picks the new state, and tryGrab and ungrab make the
// EVIOCGRAB calls and note the time. fateOf later compares each frame's stamp with those times,
// since frames can be read after the state they were sent under has changed. The buttons libevdev
// reports as down decide when a grab may start and which buttons the copy must release.
constexpr std::int64_t buttonCount = 8;

GrabbedMouse::Microseconds microsecondsOf(const input_event& ev) {
    return static_cast<GrabbedMouse::Microseconds>(ev.input_event_sec) * 1'000'000 +
           static_cast<GrabbedMouse::Microseconds>(ev.input_event_usec);
}

// Rounds instead of truncating, so that a double just below a whole microsecond does not land one
// too low and upset the exact comparisons in fateOf: 2.5 gives 2,500,000.
GrabbedMouse::Microseconds microsecondsOf(double seconds) {
    return std::llround(seconds * 1e6);
}

}  // namespace

GrabbedMouse::GrabbedMouse(std::uint64_t id, MouseNode node, int fd, libevdev* device,
                           std::unique_ptr<UinputDevice> clone, PointerIntegrator& pointer,
                           Capabilities capabilities, std::function<double()> now)
    : id_(id),
      node_(std::move(node)),
      mouseID_(MouseIdentity::idOf(node_)),
      reader_(fd, device, std::move(now)),
      clone_(std::move(clone)),
      translator_(pointer, capabilities.hiResWheel, capabilities.hiResHWheel),
      monotonicStamps_(capabilities.monotonicStamps) {
    // A button may already be down when the mouse is opened, so the translator starts from what is
    // held. This reads through reader_, which is built by then.
    translator_.setHeldButtons(buttonsDown());
}

GrabbedMouse::~GrabbedMouse() {
    // Goes first, so that no watch is left on the descriptor while the copy and the reader are
    // torn down.
    watch_.reset();
    clone_.reset();  // releases whatever the copy holds, then destroys it
    // Also when it went away grabbed: a node taken back answers ENODEV, any other is let go.
    if (holdsGrab_) (void)::ioctl(reader_.fd(), EVIOCGRAB, nullptr);
}  // then the reader closes the descriptor, and the lease ends

EvdevReader::Batch GrabbedMouse::read(FrameSink& sink) {
    struct Frames final : EvdevReader::FrameSink {
        Frames(GrabbedMouse& mouse, GrabbedMouse::FrameSink& sink) : mouse(mouse), sink(sink) {}
        bool frame(std::span<const input_event> frame) override {
            sink.frame(mouse, frame);
            // Checked after the sink has run, as handling a frame can itself end with the mouse
            // gone.
            return !mouse.isGone();
        }
        GrabbedMouse& mouse;
        GrabbedMouse::FrameSink& sink;
    } frames(*this, sink);
    return reader_.readBatch(frames);
}

const char* GrabbedMouse::name(State state) {
    switch (state) {
        case State::ungrabbed:
            return "ungrabbed";
        case State::grabbed:
            return "grabbed";
        case State::busy:
            return "busy";
        case State::gone:
            return "gone";
    }
    return "?";
}

const char* GrabbedMouse::name(Input input) {
    switch (input) {
        case Input::settle:
            return "settle";
        case Input::stallTrip:
            return "stall trip";
        case Input::vanished:
            return "vanished";
    }
    return "?";
}

GrabbedMouse::Outcome GrabbedMouse::handle(Input input, bool wanted, double now, double at) {
    const State before = state_;
    const Outcome outcome = transition(input, wanted, now, at);
    // Only a change of state is logged, so a busy mouse refused again on each retry adds no lines.
    if (state_ != before) {
        Log::line(std::string("🖱️ ") + node_.devnode + ": " + name(before) + " → " +
                  name(input) + " → " + name(state_));
    }
    return outcome;
}

GrabbedMouse::Outcome GrabbedMouse::transition(Input input, bool wanted, double now, double at) {
    switch (input) {
        case Input::vanished:
            // holdsGrab_ is left as it is, so the destructor still lets go of a grab the mouse had
            // when it went.
            state_ = State::gone;
            return {};
        case Input::stallTrip:
            // The supervisor has ungrabbed it already; what it sent until then is still ours.
            if (state_ != State::grabbed) return {};
            state_ = State::ungrabbed;
            holdsGrab_ = false;
            // Uses the time of the trip, not the time it is handled here: frames stamped up to
            // `at` were sent under the grab and still have to be passed on.
            passUntil_ = monotonicStamps_ ? microsecondsOf(at) : neverMicroseconds;
            interrupted_ = true;
            return {};
        case Input::settle:
            break;
    }
    switch (state_) {
        case State::gone:
            return {};
        case State::grabbed:
            // Letting go does not wait for buttons to come up, unlike grabbing.
            if (!wanted) ungrab(now);
            return {};
        case State::busy:
            // Refused at 10.0, the mouse is left alone at 10.3 and asked for again from 10.5 on,
            // under the same conditions as an ungrabbed one.
            if (now < retryAt_) return {};
            [[fallthrough]];
        case State::ungrabbed:
            // Taken only with nothing pressed, so no press the desktop saw ends up without
            // its release, and no button of the copy is down over the mouse's own.
            if (!wanted || buttonsDown() != 0 || clone_->heldButtons() != 0) return {};
            return tryGrab(now);
    }
    return {};
}

GrabbedMouse::Outcome GrabbedMouse::tryGrab(double now) {
    // For EVIOCGRAB a non-null argument takes the grab and null lets go of it.
    if (::ioctl(reader_.fd(), EVIOCGRAB, reinterpret_cast<void*>(1)) == 0) {
        state_ = State::grabbed;
        holdsGrab_ = true;
        grabbedAt_ = monotonicStamps_ ? microsecondsOf(now) : neverMicroseconds;
        saidBusy_ = false;
        // Reports an interruption once and clears it: the first grab gives false, a grab after an
        // ungrab or a stall trip gives true.
        return {true, std::exchange(interrupted_, false)};
    }
    // Saved at once, because the logging below may overwrite errno.
    const int error = errno;
    if (error == EBUSY) {
        if (!saidBusy_) {
            Log::line("⚠️ The mouse at " + node_.devnode +
                      " is held by another program; Corvel takes it once that program lets go");
            saidBusy_ = true;
        }
        state_ = State::busy;
        retryAt_ = now + busyRetryInterval;
        return {};
    }
    Log::line("⚠️ Cannot take the mouse at " + node_.devnode + ": " + std::strerror(error));
    // No input leads out of gone, so any error but EBUSY ends the attempts for good.
    state_ = State::gone;
    return {};
}

void GrabbedMouse::ungrab(double at) {
    (void)::ioctl(reader_.fd(), EVIOCGRAB, nullptr);
    state_ = State::ungrabbed;
    holdsGrab_ = false;
    passUntil_ = monotonicStamps_ ? microsecondsOf(at) : neverMicroseconds;
    interrupted_ = true;
}

GrabbedMouse::Fate GrabbedMouse::fateOf(std::span<const input_event> frame) const {
    // Without stamps on one clock, frames cannot be told apart by time: a grabbed mouse's are
    // ours, and nothing is passed on twice.
    if (!monotonicStamps_ || frame.empty())
        return state_ == State::grabbed ? Fate::route : Fate::seen;
    const Microseconds stamp = microsecondsOf(frame.back());
    // With a grab at 5,000,000, a frame stamped 5,000,000 is routed and one stamped 4,999,999 is
    // only seen.
    if (state_ == State::grabbed) return stamp >= grabbedAt_ ? Fate::route : Fate::seen;
    // passUntil_ starts at the lowest value, so nothing is passed on before the first grab has
    // ended.
    return stamp <= passUntil_ ? Fate::passOn : Fate::seen;
}

std::uint32_t GrabbedMouse::buttonsDown() const {
    std::uint32_t down = 0;
    // Relies on buttonCode having a code for each of buttons 0 to 7. Buttons 0 and 2 down give
    // binary 101, which is 5.
    for (std::int64_t n = 0; n < buttonCount; ++n) {
        if (libevdev_get_event_value(reader_.device(), EV_KEY,
                                     *EvdevFrameTranslator::buttonCode(n)) != 0)
            down |= 1U << n;
    }
    return down;
}

void GrabbedMouse::releaseWhatTheMouseLetGo() {
    const std::uint32_t onCopy = clone_->heldButtons();
    if (onCopy == 0) return;
    // Down on the copy but not on the mouse: copy 011 and mouse 001 leave 010, so only button 1 is
    // released.
    const std::uint32_t stuck = onCopy & ~buttonsDown();
    if (stuck == 0) return;
    std::array<input_event, buttonCount + 1> releases{};
    std::size_t n = 0;
    for (std::int64_t button = 0; button < buttonCount; ++button) {
        if ((stuck >> button & 1U) != 0)
            releases[n++] = makeInputEvent(EV_KEY, *EvdevFrameTranslator::buttonCode(button), 0);
    }
    // One report closes all the releases; the array has room for eight of them and this event.
    releases[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
    (void)clone_->write({releases.data(), n});
}

}  // namespace corvel
