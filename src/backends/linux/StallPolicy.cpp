#include "backends/linux/StallPolicy.h"

#include <string>

#include "platform/Log.h"

namespace corvel {
namespace {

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

std::unique_lock<std::mutex> StallPolicy::lock() {
    return supervisor_ ? supervisor_->lock() : std::unique_lock<std::mutex>();
}

void StallPolicy::watch(const std::vector<std::unique_ptr<GrabbedMouse>>& mice) {
    if (!supervisor_) return;
    std::vector<StallSupervisor::Grab> grabs;
    for (const auto& mouse : mice) {
        if (mouse->state() == GrabbedMouse::State::grabbed)
            grabs.push_back({mouse->fd(), &mouse->clone()});
    }
    auto guard = supervisor_->lock();
    supervisor_->setGrabbed(std::move(grabs));
}

StallPolicy::Trip StallPolicy::take(const std::vector<std::unique_ptr<GrabbedMouse>>& mice,
                                    bool wanted, double now) {
    double releasedAt = 0.0;
    if (!supervisor_ || !supervisor_->takeTrip(releasedAt)) return Trip::none;
    for (const auto& mouse : mice)
        (void)mouse->handle(GrabbedMouse::Input::stallTrip, wanted, now, releasedAt);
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
