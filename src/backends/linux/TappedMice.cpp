// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/TappedMice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Log.h"

namespace corvel {

TappedMice::TappedMice(RunLoop& runLoop, DescriptorWatcher& watcher, FrameRouter& router,
                       StallPolicy& stalls, std::function<bool()> wanted,
                       std::function<double()> now, std::function<void(bool)> busyChanged)
    : runLoop_(runLoop),
      watcher_(watcher),
      router_(router),
      stalls_(stalls),
      wanted_(std::move(wanted)),
      now_(std::move(now)),
      busyChanged_(std::move(busyChanged)),
      self_(std::make_shared<TappedMice*>(this)) {}

void TappedMice::add(std::unique_ptr<GrabbedMouse> owned) {
    GrabbedMouse& mouse = *owned;
    mice_.push_back(std::move(owned));
    mouse.setWatch(watcher_.watchReadable(mouse.fd(), [this, &mouse] { drain(mouse); }));
    settle(mouse);
}

bool TappedMice::holds(const std::string& syspath) const {
    return std::any_of(mice_.begin(), mice_.end(),
                       [&](const auto& m) { return m->node().syspath == syspath && !m->isGone(); });
}

std::size_t TappedMice::grabbedCount() const {
    return static_cast<std::size_t>(std::count_if(mice_.begin(), mice_.end(), [](const auto& m) {
        return m->state() == GrabbedMouse::State::grabbed;
    }));
}

std::vector<std::string> TappedMice::busyNames() const {
    std::vector<std::string> names;
    for (const auto& mouse : mice_) {
        if (mouse->state() == GrabbedMouse::State::busy)
            names.push_back(mouse->node().name.empty() ? mouse->node().devnode
                                                       : mouse->node().name);
    }
    return names;
}

void TappedMice::vanish(const std::string& syspath) {
    for (auto& mouse : mice_) {
        if (mouse->node().syspath == syspath) vanish(*mouse);
    }
}

void TappedMice::vanishAll() {
    for (std::size_t i = 0; i < mice_.size(); ++i)
        vanish(*mice_[i]);
}

void TappedMice::takenBack(const std::string& syspath) {
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        GrabbedMouse& mouse = *mice_[i];
        if (mouse.node().syspath != syspath || mouse.isGone()) continue;
        Log::line("⚠️ The mouse at " + mouse.node().devnode + " was taken back");
        vanish(mouse);
    }
}

void TappedMice::letGoOfAll() {
    for (auto& mouse : mice_) {
        settle(*mouse);  // not wanted any more: ungrabbed
        if (!mouse->isGone()) readAvailable(*mouse);
    }
    router_.forgetAll();
    stalls_.watch({});
    busyChanged_(false);
    mice_.clear();  // each copy releases what it holds
}

void TappedMice::suspend() {
    for (auto& mouse : mice_) {
        settle(*mouse);
        if (mouse->isGone()) continue;
        readAvailable(*mouse);
        // Nothing can be released while the process is stopped: nothing stays pressed.
        mouse->clone().releaseAll();
    }
}

bool TappedMice::isButtonDown(std::int64_t buttonNumber) const {
    if (!EvdevFrameTranslator::buttonCode(buttonNumber)) return false;
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return !m->isGone() && (m->buttonsDown() >> buttonNumber & 1U) != 0;
    });
}

GrabbedMouse* TappedMice::posting() const {
    GrabbedMouse* inUse = router_.mouseInUse();
    if (inUse && !inUse->isGone()) return inUse;
    for (const auto& mouse : mice_) {
        if (!mouse->isGone()) return mouse.get();
    }
    return nullptr;
}

// The mouse is gone: what it sent was handled. Its copy goes on a later turn (releasing
// whatever it holds), and the router hears which buttons will never come up.
void TappedMice::vanish(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    const bool routing = mouse.state() == GrabbedMouse::State::grabbed;
    const std::uint32_t held = mouse.translator().heldButtons();
    (void)mouse.handle(GrabbedMouse::Input::vanished, wanted_(), now_());
    router_.forget(mouse);
    grabsChanged();
    scheduleSweep();
    if (routing && router_.handler()) router_.handler()->mouseRemoved(held, mouse.mouseID());
}

// The mouse's grab follows what the tap wants; taken again after input went past the tap, the
// router hears so (releases went past it meanwhile).
void TappedMice::settle(GrabbedMouse& mouse) {
    const GrabbedMouse::State before = mouse.state();
    const GrabbedMouse::Outcome outcome =
        mouse.handle(GrabbedMouse::Input::settle, wanted_(), now_());
    if (mouse.state() == before) return;
    grabsChanged();
    if (mouse.isGone()) {
        router_.forget(mouse);
        scheduleSweep();
        return;
    }
    if (outcome.grabbed && outcome.interrupted && router_.handler() && router_.enabled())
        router_.handler()->inputInterrupted();
}

// The supervisor watches the mice grabbed now, and those another program holds are asked for
// again while there are any.
void TappedMice::grabsChanged() {
    stalls_.watch(mice_);
    busyChanged_(std::any_of(mice_.begin(), mice_.end(), [](const auto& m) {
        return m->state() == GrabbedMouse::State::busy;
    }));
}

void TappedMice::scheduleSweep() {
    if (sweepScheduled_) return;
    sweepScheduled_ = true;
    // Later, so that no descriptor watch is destroyed from inside its own callback.
    runLoop_.post([weak = std::weak_ptr<TappedMice*>(self_)] {
        if (auto self = weak.lock()) (*self)->sweep();
    });
}

void TappedMice::sweep() {
    sweepScheduled_ = false;
    if (readingDepth_ > 0) return scheduleSweep();
    std::erase_if(mice_, [](const auto& mouse) { return mouse->isGone(); });
}

void TappedMice::drainAll() {
    for (std::size_t i = 0; i < mice_.size(); ++i)
        drain(*mice_[i]);
}

void TappedMice::retryBusy() {
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        GrabbedMouse& mouse = *mice_[i];
        if (mouse.state() == GrabbedMouse::State::busy) drain(mouse);
    }
}

// Runs for every readable mouse: reads whole frames until the kernel has no more, then lets
// the grab follow what the tap wants.
void TappedMice::drain(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    readAvailable(mouse);
    if (!mouse.isGone()) settle(mouse);
}

void TappedMice::readAvailable(GrabbedMouse& mouse) {
    ++readingDepth_;
    while (!mouse.isGone()) {
        // The supervisor sees the loop read; a trip while the last batch was being handled
        // changes what the next one is.
        stalls_.beat();
        handleTrip();
        const EvdevReader::Batch batch = mouse.read(router_);
        if (batch.status == EvdevReader::Batch::Status::more) continue;
        if (batch.status == EvdevReader::Batch::Status::failed) {
            if (batch.error == ENODEV) {
                Log::line("⚠️ The mouse at " + mouse.node().devnode + " is gone");
            } else {
                Log::line("⚠️ Reading the mouse at " + mouse.node().devnode +
                          " failed: " + std::strerror(batch.error));
            }
            vanish(mouse);
        }
        break;
    }
    --readingDepth_;
}

void TappedMice::handleTrip() {
    if (stalls_.take(mice_, wanted_(), now_()) != StallPolicy::Trip::releasedForGood) return;
    // Told on a turn of its own: the router removes the tap, which must not happen while a
    // mouse is being read.
    runLoop_.post([weak = std::weak_ptr<TappedMice*>(self_)] {
        auto self = weak.lock();
        if (self && (*self)->router_.handler())
            (*self)->router_.handler()->tapLost(std::string(StallPolicy::releasedForGoodMessage));
    });
}

}  // namespace corvel
