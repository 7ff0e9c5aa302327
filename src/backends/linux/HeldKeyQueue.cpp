// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/HeldKeyQueue.h"

#include <cstddef>
#include <utility>

namespace corvel {

// Sends keyboard events at once while nothing is paused or queued; otherwise events and further
// pauses line up in held_. When a pause's timer fires, resume sends the events up to the next
// pause and starts that one. pauseGeneration_ turns the timers of flushed or dropped pauses into
// no-ops, and the weak pointer to self_ does the same once the queue is destroyed.
HeldKeyQueue::HeldKeyQueue(RunLoop& runLoop, Write write)
    : runLoop_(runLoop), write_(std::move(write)), self_(std::make_shared<HeldKeyQueue*>(this)) {}

void HeldKeyQueue::hold(double seconds) {
    // Written as a negation so that NaN is refused too. A stored pause of 0 would pass for an
    // event in resume.
    if (!(seconds > 0)) return;
    if (!paused_ && held_.empty()) {
        pause(seconds);
        return;
    }
    held_.push_back({{}, seconds});
}

void HeldKeyQueue::pause(double seconds) {
    paused_ = true;
    runLoop_.postAfter(
        seconds, [weak = std::weak_ptr<HeldKeyQueue*>(self_), generation = ++pauseGeneration_] {
            auto self = weak.lock();
            if (self && (*self)->pauseGeneration_ == generation) (*self)->resume();
        });
}

void HeldKeyQueue::write(std::span<const input_event> events) {
    if (!paused_ && held_.empty()) {
        write_(events);
        return;
    }
    for (const input_event& ev : events)
        held_.push_back({ev, 0.0});
}

// The pause is over: what waited goes out, up to the next pause.
void HeldKeyQueue::resume() {
    paused_ = false;
    std::size_t n = 0;
    while (n < held_.size() && held_[n].pause == 0.0)
        ++n;
    std::vector<input_event> events;
    for (std::size_t i = 0; i < n; ++i)
        events.push_back(held_[i].event);
    double pause = 0.0;
    // With A, B, 0.2, C held, A and B are sent, n ends at 3 so the pause entry is erased with
    // them, and C stays for the resume 0.2 seconds later.
    if (n < held_.size()) pause = held_[n++].pause;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
    if (!events.empty()) write_(events);
    if (pause > 0.0) this->pause(pause);
}

void HeldKeyQueue::flush() {
    ++pauseGeneration_;
    paused_ = false;
    std::vector<input_event> events;
    for (const HeldKey& key : held_) {
        if (key.pause == 0.0) events.push_back(key.event);
    }
    held_.clear();
    if (!events.empty()) write_(events);
}

void HeldKeyQueue::drop() {
    held_.clear();
    paused_ = false;
    ++pauseGeneration_;
}

}  // namespace corvel
