// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/MouseAcquisition.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/Log.h"

namespace corvel {

// Brings together the two things a grabbed mouse needs, the opened device and a uinput descriptor
// for its virtual copy, and passes the finished GrabbedMouse to acquired_. request() asks `access`
// for both, adopt() starts from a descriptor already open, and complete() waits until both are
// there, in whichever order they come. Between calls a mouse is an entry in pending_, known by an
// id, so an answer for an entry that is gone is ignored. Answers hold only a weak reference to
// self_, which makes one that comes after destruction harmless. setBusy() is separate: it runs the
// timer that calls retry_.
MouseAcquisition::MouseAcquisition(RunLoop& runLoop, InputAccess& access,
                                   PointerIntegrator& pointer, std::function<double()> now,
                                   Acquired acquired, std::function<void()> retry)
    : runLoop_(runLoop),
      access_(access),
      pointer_(pointer),
      now_(std::move(now)),
      acquired_(std::move(acquired)),
      retry_(std::move(retry)),
      self_(std::make_shared<MouseAcquisition*>(this)) {}

// The timer's callback captures `this` directly, without the weak reference the other callbacks
// use, so it must be stopped here.
MouseAcquisition::~MouseAcquisition() {
    setBusy(false);
}

void MouseAcquisition::setBusy(bool anyBusy) {
    if (!anyBusy) {
        if (retryTimer_) retryTimer_->invalidate();
        retryTimer_.reset();
        return;
    }
    // Repeated calls with true keep the running timer; restarting it each time could put off the
    // retry again and again.
    if (retryTimer_) return;
    retryTimer_ = runLoop_.scheduleTimer(GrabbedMouse::busyRetryInterval, true,
                                         RunLoop::Mode::commonModes, [this] { retry_(); });
}

// True only while an answer is outstanding: the entry goes on failure, on forget(), and just
// before the mouse is built.
bool MouseAcquisition::waitingFor(const std::string& syspath) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const PendingMouse& p) { return p.node.syspath == syspath; });
}

// Entries are looked up by id each time because adding to or erasing from the vector invalidates
// iterators.
std::vector<MouseAcquisition::PendingMouse>::iterator MouseAcquisition::find(std::uint64_t id) {
    return std::find_if(pending_.begin(), pending_.end(),
                        [id](const PendingMouse& p) { return p.id == id; });
}

void MouseAcquisition::request(const MouseNode& node) {
    const std::uint64_t id = ++lastPending_;
    // The entry must exist before openMouse() is called, since the answer may come during that
    // call and would otherwise find nothing.
    pending_.push_back({id, node, std::nullopt, std::nullopt});
    const std::weak_ptr<MouseAcquisition*> weak = self_;
    access_.openMouse(node, [weak, id](Result<InputAccess::OpenedMouse> mouse) {
        if (auto self = weak.lock()) (*self)->mouseArrived(id, std::move(mouse));
    });
    // A refusal has already been logged and its entry erased, so no uinput descriptor is asked for
    // in vain.
    if (find(id) == pending_.end()) return;  // refused at once
    access_.openUinput([weak, id](Result<UniqueFd> uinput) {
        if (auto self = weak.lock()) (*self)->copyArrived(id, std::move(uinput));
    });
}

// Takes ownership of `fd`. The mouse half is filled in from the start with an empty lease, so only
// the uinput answer is awaited.
void MouseAcquisition::adopt(int fd, const MouseNode& node) {
    const std::uint64_t id = ++lastPending_;
    pending_.push_back(
        {id, node, Result<InputAccess::OpenedMouse>::success({{}, UniqueFd(fd)}), std::nullopt});
    access_.openUinput([weak = std::weak_ptr<MouseAcquisition*>(self_), id](auto uinput) {
        if (auto self = weak.lock()) (*self)->copyArrived(id, std::move(uinput));
    });
}

// Requests already made are not cancelled; their answers find no entry and are dropped.
void MouseAcquisition::forget(const std::string& syspath) {
    std::erase_if(pending_, [&](const PendingMouse& p) { return p.node.syspath == syspath; });
}

void MouseAcquisition::mouseArrived(std::uint64_t id, Result<InputAccess::OpenedMouse> mouse) {
    const auto pending = find(id);
    if (pending == pending_.end()) return;
    if (!mouse.ok()) {
        Log::line("⚠️ " + mouse.error);
        pending_.erase(pending);
        return;
    }
    pending->mouse = std::move(mouse);
    complete(id);
}

// A failure here gives up the whole mouse, even if its device is already open: without a copy it
// is not handed on.
void MouseAcquisition::copyArrived(std::uint64_t id, Result<UniqueFd> uinput) {
    const auto pending = find(id);
    if (pending == pending_.end()) return;
    if (!uinput.ok()) {
        Log::line("❌ Cannot make a virtual copy of " + pending->node.devnode + ": " + uinput.error);
        pending_.erase(pending);
        return;
    }
    pending->uinput = std::move(uinput);
    complete(id);
}

void MouseAcquisition::complete(std::uint64_t id) {
    const auto pending = find(id);
    if (pending == pending_.end() || !pending->mouse || !pending->uinput) return;
    // The entry is moved out and erased before acquired_ runs, because that callback may call back
    // into this object and change pending_. Both values can be dereferenced, as failed results are
    // never stored.
    PendingMouse ready = std::move(*pending);
    pending_.erase(pending);
    auto mouse =
        make(ready.id, ready.node, std::move(*ready.mouse->value), std::move(*ready.uinput->value));
    if (mouse) acquired_(std::move(mouse));
}

// Returns null after logging the reason, and complete() then does not call acquired_. The
// descriptors come in by value, so an early return also gives up whatever this function still
// owns.
std::unique_ptr<GrabbedMouse> MouseAcquisition::make(std::uint64_t id, const MouseNode& node,
                                                     InputAccess::OpenedMouse opened,
                                                     UniqueFd uinput) {
    libevdev* dev = nullptr;
    if (const int rc = libevdev_new_from_fd(opened.fd.get(), &dev); rc < 0) {
        Log::line("⚠️ " + node.devnode +
                  " is not a usable input device: " + std::strerror(-rc));
        return nullptr;
    }
    // Stamps on the monotonic clock tell frames from before a grab or a stall apart. Asked
    // before the copy is made, which adds the wheels the program posts.
    const GrabbedMouse::Capabilities capabilities{
        .monotonicStamps = libevdev_set_clock_id(dev, CLOCK_MONOTONIC) == 0,
        .hiResWheel = libevdev_has_event_code(dev, EV_REL, REL_WHEEL_HI_RES) != 0,
        .hiResHWheel = libevdev_has_event_code(dev, EV_REL, REL_HWHEEL_HI_RES) != 0};
    // The uinput descriptor passes to cloneOf() here, whether or not the copy succeeds.
    auto clone = UinputDevice::cloneOf(dev, uinput.release());
    if (!clone.ok()) {
        Log::line("❌ Cannot make a virtual copy of " + node.devnode + ": " + clone.error);
        // libevdev_free() does not close the device's descriptor; `opened` still owns that on this
        // path.
        libevdev_free(dev);
        return nullptr;
    }
    // Released only after the last early return, so that the descriptor has exactly one owner on
    // each path. `dev` is handed over along with it.
    const int fd = opened.fd.release();
    auto mouse = std::make_unique<GrabbedMouse>(id, node, fd, dev, std::move(*clone.value),
                                                pointer_, capabilities, now_);
    mouse->setLease(std::move(opened.lease));
    return mouse;
}

}  // namespace corvel
