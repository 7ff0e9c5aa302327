// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventNames.h"

#include <array>
#include <utility>

namespace corvel::replay {

namespace {

constexpr std::array<std::pair<std::string_view, EventType>, 15> eventTypes{{
    {"leftMouseDown", EventType::leftMouseDown},
    {"leftMouseUp", EventType::leftMouseUp},
    {"rightMouseDown", EventType::rightMouseDown},
    {"rightMouseUp", EventType::rightMouseUp},
    {"mouseMoved", EventType::mouseMoved},
    {"leftMouseDragged", EventType::leftMouseDragged},
    {"rightMouseDragged", EventType::rightMouseDragged},
    {"keyDown", EventType::keyDown},
    {"keyUp", EventType::keyUp},
    {"flagsChanged", EventType::flagsChanged},
    {"scrollWheel", EventType::scrollWheel},
    {"otherMouseDown", EventType::otherMouseDown},
    {"otherMouseUp", EventType::otherMouseUp},
    {"otherMouseDragged", EventType::otherMouseDragged},
    {"null", EventType::null},
}};

constexpr std::array<std::pair<std::string_view, ScrollPhase>, 5> scrollPhases{{
    {"none", ScrollPhase::none},
    {"began", ScrollPhase::began},
    {"changed", ScrollPhase::changed},
    {"ended", ScrollPhase::ended},
    {"cancelled", ScrollPhase::cancelled},
}};

constexpr std::array<std::pair<std::string_view, MomentumPhase>, 4> momentumPhases{{
    {"none", MomentumPhase::none},
    {"begin", MomentumPhase::begin},
    {"continue", MomentumPhase::continuing},
    {"end", MomentumPhase::end},
}};

template <class Table, class Value>
std::string_view nameOf(const Table& table, Value value) {
    for (const auto& [name, v] : table) {
        if (v == value) return name;
    }
    return "unknown";
}

template <class Value, class Table>
std::optional<Value> valueNamed(const Table& table, std::string_view name) {
    for (const auto& [n, v] : table) {
        if (n == name) return v;
    }
    return std::nullopt;
}

}  // namespace

std::string_view eventTypeName(EventType type) {
    return nameOf(eventTypes, type);
}
std::optional<EventType> eventTypeFromName(std::string_view name) {
    return valueNamed<EventType>(eventTypes, name);
}
std::string_view scrollPhaseName(ScrollPhase phase) {
    return nameOf(scrollPhases, phase);
}
std::optional<ScrollPhase> scrollPhaseFromName(std::string_view name) {
    return valueNamed<ScrollPhase>(scrollPhases, name);
}
std::string_view momentumPhaseName(MomentumPhase phase) {
    return nameOf(momentumPhases, phase);
}
std::optional<MomentumPhase> momentumPhaseFromName(std::string_view name) {
    return valueNamed<MomentumPhase>(momentumPhases, name);
}

}  // namespace corvel::replay
