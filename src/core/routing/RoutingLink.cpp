// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/routing/RoutingLink.h"

#include <optional>
#include <utility>

#include "models/AppState.h"

namespace corvel {

// Joins the central state and the router's RoutingState by posting work between two loops. Reports
// go to the main loop holding the state weakly, so one that arrives after the state is gone does
// nothing. Changes go the other way through `publish`, subscribed to last because it needs
// `routing_` and `published_` in place.
RoutingLink::RoutingLink(const std::shared_ptr<AppState>& state, InputLoop& inputLoop)
    : inputLoop_(inputLoop), published_(RoutingState::snapshotOf(*state)) {
    std::weak_ptr<AppState> weakState = state;
    RoutingState::Reports reports{
        [&inputLoop, weakState](bool running) {
            inputLoop.performOnMain([weakState, running] {
                if (auto state = weakState.lock()) state->isEventTapRunning = running;
            });
        },
        [&inputLoop, weakState](std::optional<UserMessage> message) {
            inputLoop.performOnMain([weakState, message = std::move(message)]() mutable {
                if (auto state = weakState.lock()) state->runtimeMessage = std::move(message);
            });
        },
        [&inputLoop, weakState](const MouseID& device) {
            inputLoop.performOnMain([weakState, device] {
                if (auto state = weakState.lock()) state->lastUsedDeviceID = device.text();
            });
        }};
    routing_ = std::make_shared<RoutingState>(published_, std::move(reports));
    AppState& observed = *state;
    changes_ = state->objectDidChange.subscribe([this, &observed] { publish(observed); });
}

// Most changes (the device list, messages, the tap's own status) leave routing as it was; only
// a different snapshot crosses to the input loop.
void RoutingLink::publish(const AppState& state) {
    auto next = RoutingState::snapshotOf(state);
    // Compares contents, not pointers, against the last snapshot sent, which the input loop may
    // not have adopted yet.
    if (*next == *published_) return;
    published_ = next;
    // The task shares ownership of the routing state and the snapshot, so it needs nothing from
    // this link when it runs.
    inputLoop_.perform([routing = routing_, next = std::move(next)] { routing->adopt(next); });
}

}  // namespace corvel
