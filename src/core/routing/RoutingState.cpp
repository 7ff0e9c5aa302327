// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/routing/RoutingState.h"

#include <utility>

#include "models/AppState.h"

namespace corvel {

// Condenses the central state into an immutable snapshot and answers routing questions from the
// one adopted last. `snapshotOf` copies what is needed, `adopt` swaps it in and signals the
// differences that matter to running motion, and the report methods pass news out through optional
// callbacks. The first snapshot must not be null, since the accessors dereference it unchecked.
RoutingState::RoutingState(std::shared_ptr<const Settings> settings, Reports reports)
    : settings_(std::move(settings)), reports_(std::move(reports)) {}

std::shared_ptr<const RoutingState::Settings> RoutingState::snapshotOf(const AppState& state) {
    Settings settings;
    settings.isEnabled = state.isEnabled.get();
    settings.activeProfile = state.mouseProfile();
    if (!state.applyToAllNonAppleMice.get()) {
        // Keys that name no mouse (the shared profile's, one a person mistyped) never match an
        // event and are left out.
        for (const auto& [key, profile] : state.deviceProfiles.get()) {
            if (const std::optional<MouseID> id = MouseID::parse(key))
                settings.mouseProfiles.emplace_back(*id, profile);
        }
    }
    if (const auto& application = state.applicationInForce.get())
        settings.application = application->id;
    // A rule without settings of its own leaves `applicationProfile` empty, and `profileFor` then
    // goes on to the mouse.
    if (const ApplicationRule* rule = state.ruleInForce(); rule && rule->hasOwnSettings())
        settings.applicationProfile = rule->profile;
    settings.passesEverything = state.pause() != AppState::Pause::none;
    return std::make_shared<const Settings>(std::move(settings));
}

const DeviceProfile& RoutingState::profileFor(const std::optional<MouseID>& device) const {
    if (settings_->applicationProfile) return *settings_->applicationProfile;
    if (device) {
        for (const auto& [id, profile] : settings_->mouseProfiles) {
            if (id == *device) return profile;
        }
    }
    return settings_->activeProfile;
}

void RoutingState::adopt(std::shared_ptr<const Settings> settings) {
    // Ignoring null keeps `settings_` valid for every accessor.
    if (!settings) return;
    // Read before the exchange, as `isEnabled` looks at the snapshot in force.
    const bool acted = isEnabled();
    previous_ = std::exchange(settings_, std::move(settings));
    // Turning the switch off is the tap's stop, which ends everything itself.
    const Switch change{previous_->application != settings_->application,
                        acted && settings_->isEnabled && settings_->passesEverything};
    if (change.application || change.stopsActing) switched.emit(change);
}

void RoutingState::reportTapRunning(bool running) {
    // Stored before the callback runs, so a listener asking `isTapRunning` gets the new value. The
    // callbacks may be empty, as they are for GlidePreview.
    tapRunning_ = running;
    if (reports_.tapRunning) reports_.tapRunning(running);
}

void RoutingState::reportRuntimeMessage(std::optional<UserMessage> message) {
    if (reports_.runtimeMessage) reports_.runtimeMessage(std::move(message));
}

void RoutingState::reportMouseInUse(const MouseID& device) {
    if (reports_.mouseInUse) reports_.mouseInUse(device);
}

}  // namespace corvel
