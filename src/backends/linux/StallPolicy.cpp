// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/StallPolicy.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace corvel {
namespace {

// Follows up on the loop what the supervisor's thread did during a stall. watch() gives it the
// grabbed mice; take() collects a trip, tells the mice it released, renews the list and counts
// recent trips. Without a supervisor, every call does nothing.
constexpr double tripWindow = 60.0;  // seconds
constexpr std::size_t tripsToGiveUp = 3;

}  // namespace

void StallPolicy::start() {
    if (supervisor_) supervisor_->start();
}

void StallPolicy::stop() {
    if (supervisor_) supervisor_->stop();
}

void StallPolicy::beat() {
    if (supervisor_) supervisor_->beat();
}

void StallPolicy::watch(const std::vector<std::unique_ptr<GrabbedMouse>>& mice) {
    if (!supervisor_) return;
    std::vector<StallSupervisor::Grab> grabs;
    for (const auto& mouse : mice) {
        if (mouse->state() == GrabbedMouse::State::grabbed)
            grabs.push_back({mouse->fd(), &mouse->clone(), mouse->id()});
    }
    // The supervisor's check() reads the list under this same lock, so it cannot release a mouse
    // while the list is being replaced.
    auto guard = supervisor_->lock();
    supervisor_->setGrabbed(std::move(grabs));
}

StallPolicy::Trip StallPolicy::take(const std::vector<std::unique_ptr<GrabbedMouse>>& mice,
                                    bool wanted, double now) {
    StallSupervisor::Trip trip;
    if (!supervisor_ || !supervisor_->takeTrip(trip)) return Trip::none;
    const double releasedAt = trip.releasedAt;
    // Only those it let go of: one grabbed since, before the trip was taken, is still held.
    for (const auto& mouse : mice) {
        if (std::find(trip.mice.begin(), trip.mice.end(), mouse->id()) != trip.mice.end())
            (void)mouse->handle(GrabbedMouse::Input::stallTrip, wanted, now, releasedAt);
    }
    // The trip emptied the supervisor's list, so the mice still grabbed are handed over again.
    watch(mice);
    // Trips at 10, 40 and 65 s all count, making three; with the last at 75 s, the first is 65 s
    // old and drops out, leaving two.
    std::erase_if(trips_, [&](double t) { return releasedAt - t > tripWindow; });
    trips_.push_back(releasedAt);
    Log::line(
        "⚠️ Corvel stopped responding for more than 0.3 s with input waiting; the mouse went "
        "straight to the desktop meanwhile");
    if (trips_.size() < tripsToGiveUp || releasedForGood_) return Trip::tripped;
    releasedForGood_ = true;
    Log::line("❌ " + std::string(releasedForGoodMessage));
    return Trip::releasedForGood;
}

}  // namespace corvel
