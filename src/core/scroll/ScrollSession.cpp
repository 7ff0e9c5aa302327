// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollSession.h"

namespace corvel {

namespace {

// Every event carries the session's location and flags as they are when it is made.
ScrollSessionEvent makeEvent(const ScrollSession& session, std::int32_t pointY, std::int32_t pointX,
                             std::optional<ScrollPhase> scrollPhase, MomentumPhase momentumPhase) {
    return ScrollSessionEvent{pointY,        pointX,           scrollPhase,
                              momentumPhase, session.location, session.flags};
}

}  // namespace

ScrollSession::InputResult ScrollSession::receiveInput(double timeSeconds, Point inputLocation,
                                                       std::uint64_t inputFlags) {
    InputResult result;
    if (stage == Stage::idle) {
        stage = Stage::scrolling;
        location = inputLocation;
    } else if (stage == Stage::momentum || timeSeconds - lastInputTime >= inputGapSeconds) {
        result.interruptsMotion = location != inputLocation;
        result.events = finish(false);
        stage = Stage::scrolling;
        location = inputLocation;
    }
    flags = inputFlags;
    lastInputTime = timeSeconds;
    return result;
}

ScrollSessionEvents ScrollSession::advance(std::int32_t pointY, std::int32_t pointX,
                                           double timeSeconds) {
    ScrollSessionEvents events;
    if (stage == Stage::idle) return events;
    if (stage == Stage::scrolling && hasEmitted && timeSeconds - lastInputTime >= inputGapSeconds) {
        events.push_back(makeEvent(*this, 0, 0, ScrollPhase::ended, MomentumPhase::none));
        stage = Stage::momentum;
        hasEmitted = false;
    }
    if (pointY != 0 || pointX != 0) {
        if (stage == Stage::scrolling) {
            const ScrollPhase phase = hasEmitted ? ScrollPhase::changed : ScrollPhase::began;
            events.push_back(makeEvent(*this, pointY, pointX, phase, MomentumPhase::none));
        } else {
            const MomentumPhase phase =
                hasEmitted ? MomentumPhase::continuing : MomentumPhase::begin;
            events.push_back(makeEvent(*this, pointY, pointX, std::nullopt, phase));
        }
        hasEmitted = true;
    }
    return events;
}

ScrollSessionEvents ScrollSession::finish(bool cancelled) {
    ScrollSessionEvents events;
    if (hasEmitted && stage == Stage::scrolling) {
        const ScrollPhase phase = cancelled ? ScrollPhase::cancelled : ScrollPhase::ended;
        events.push_back(makeEvent(*this, 0, 0, phase, MomentumPhase::none));
    } else if (hasEmitted && stage == Stage::momentum) {
        events.push_back(makeEvent(*this, 0, 0, std::nullopt, MomentumPhase::end));
    }
    *this = ScrollSession{};
    return events;
}

}  // namespace corvel
