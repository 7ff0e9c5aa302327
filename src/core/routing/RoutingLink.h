// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "core/routing/RoutingState.h"
#include "platform/InputLoop.h"
#include "platform/Signal.h"

namespace corvel {

class AppState;

// Keeps the router's RoutingState in step with the central state across the two loops: every
// change of what routing reads crosses to the input loop as a new snapshot, and what the router
// reports is applied to the central state on the main loop. On a platform with one loop both
// happen at once, in the caller.
//
// Main loop only; the RoutingState it makes belongs to the input loop.
class RoutingLink {
  public:
    RoutingLink(const std::shared_ptr<AppState>& state, InputLoop& inputLoop);
    RoutingLink(const RoutingLink&) = delete;
    RoutingLink& operator=(const RoutingLink&) = delete;

    const std::shared_ptr<RoutingState>& routing() const { return routing_; }

  private:
    void publish(const AppState& state);

    InputLoop& inputLoop_;
    std::shared_ptr<RoutingState> routing_;
    std::shared_ptr<const RoutingState::Settings> published_;
    Subscription changes_;
};

}  // namespace corvel
