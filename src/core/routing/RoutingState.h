// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/DeviceProfile.h"
#include "platform/Event.h"
#include "platform/MouseID.h"
#include "platform/Signal.h"
#include "platform/UserMessage.h"

namespace corvel {

class AppState;

// What the router and its engines know of the central state, and the tap status they report
// back to it. The router runs on the input loop, which never reads the central state itself:
// after every change the main loop publishes an immutable snapshot of what routing needs, and
// the input loop adopts it between events. What the router has to say (the tap runs or not,
// why it cannot) goes back the other way through `Reports`.
//
// Input loop only, except for `snapshotOf`.
class RoutingState {
  public:
    struct Settings {
        bool isEnabled = false;
        // The profile in force outside applications with settings of their own: for events of
        // no known mouse, and of a mouse without its own.
        DeviceProfile activeProfile = DeviceProfile::defaults();
        // With per-mouse profiles, every mouse's own profile by its id (a handful: one per
        // mouse the user ever gave settings); empty with the shared profile.
        std::vector<std::pair<MouseID, DeviceProfile>> mouseProfiles;
        // The application in force (its id; empty when the desktop names none) and what its
        // rule says: settings of its own, which come before every mouse's, or nothing at all —
        // every event passes, as when switched off (an Off rule, or its window filling the
        // screen while Corvel pauses then).
        std::string application;
        std::optional<DeviceProfile> applicationProfile;
        bool passesEverything = false;
        bool operator==(const Settings&) const = default;
    };

    // What an adoption changed, for those who end what must not run on into it.
    struct Switch {
        // Another application came into force: a glide ends rather than scroll on into it.
        bool application = false;
        // Routing has just begun letting every event pass for an application (an Off rule, a
        // pause in full screen): a glide, holds and pending actions end as on the tap's stop,
        // which is what turning the switch off brings.
        bool stopsActing = false;
    };

    struct Reports {
        std::function<void(bool running)> tapRunning;
        std::function<void(std::optional<UserMessage> message)> runtimeMessage;
        // The mouse used last, now and then (the router keeps the rate low).
        std::function<void(const MouseID& device)> mouseInUse;
    };

    RoutingState(std::shared_ptr<const Settings> settings, Reports reports);

    // What routing needs of `state` now: its switch and the profile in force.
    static std::shared_ptr<const Settings> snapshotOf(const AppState& state);

    // Whether routing acts on events now: switched on, and the application in force is not one
    // Corvel lets alone. Otherwise every event passes as it came.
    bool isEnabled() const { return settings_->isEnabled && !settings_->passesEverything; }
    // The profile an event is routed with: the one place that decides it. The application in
    // force's own settings when its rule has them; else its mouse's own profile with per-mouse
    // profiles; else the profile in force. Looks through a handful of ids and allocates
    // nothing. Valid until the next adopt(), which only ever happens between events.
    const DeviceProfile& profileFor(const Event& event) const { return profileFor(event.device); }
    const DeviceProfile& profileFor(const std::optional<MouseID>& device) const;
    // The profile in force for events of no known mouse.
    const DeviceProfile& activeProfile() const { return settings_->activeProfile; }
    const Settings& settings() const { return *settings_; }
    // Takes the snapshot in force from now on; between events only. When the application in
    // force changed, or routing stops acting, `switched` says so once the new one is in force.
    void adopt(std::shared_ptr<const Settings> settings);
    Signal<Switch> switched;

    // Whether the router's tap runs, as it last reported.
    bool isTapRunning() const { return tapRunning_; }
    void reportTapRunning(bool running);
    void reportRuntimeMessage(std::optional<UserMessage> message);
    void reportMouseInUse(const MouseID& device);

  private:
    std::shared_ptr<const Settings> settings_;
    // The snapshot before, kept one adoption longer: a reference taken from it just before an
    // adoption stays good to the end of that event.
    std::shared_ptr<const Settings> previous_;
    Reports reports_;
    bool tapRunning_ = false;
};

}  // namespace corvel
