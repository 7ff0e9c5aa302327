// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "platform/Event.h"

namespace corvel::replay {

// The names recordings and traces use for event types and phases.
std::string_view eventTypeName(EventType type);
std::optional<EventType> eventTypeFromName(std::string_view name);
std::string_view scrollPhaseName(ScrollPhase phase);
std::optional<ScrollPhase> scrollPhaseFromName(std::string_view name);
std::string_view momentumPhaseName(MomentumPhase phase);
std::optional<MomentumPhase> momentumPhaseFromName(std::string_view name);

}  // namespace corvel::replay
