#include "core/routing/RoutingState.h"

#include <utility>

#include "models/AppState.h"

namespace corvel {

RoutingState::RoutingState(std::shared_ptr<const Settings> settings, Reports reports)
    : settings_(std::move(settings)), reports_(std::move(reports)) {}

std::shared_ptr<const RoutingState::Settings> RoutingState::snapshotOf(const AppState& state) {
    return std::make_shared<const Settings>(
        Settings{state.isEnabled.get(), state.getActiveProfile()});
}

void RoutingState::adopt(std::shared_ptr<const Settings> settings) {
    if (!settings) return;
    previous_ = std::exchange(settings_, std::move(settings));
}

void RoutingState::reportTapRunning(bool running) {
    tapRunning_ = running;
    if (reports_.tapRunning) reports_.tapRunning(running);
}

void RoutingState::reportRuntimeMessage(std::optional<UserMessage> message) {
    if (reports_.runtimeMessage) reports_.runtimeMessage(std::move(message));
}

}  // namespace corvel
