#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "models/DeviceProfile.h"
#include "platform/Event.h"
#include "platform/MouseID.h"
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
        // The profile in force: for events of no known mouse, and of a mouse without its own.
        DeviceProfile activeProfile = DeviceProfile::defaults();
        // With per-mouse profiles, every mouse's own profile by its id (a handful: one per
        // mouse the user ever gave settings); empty with the shared profile.
        std::vector<std::pair<MouseID, DeviceProfile>> mouseProfiles;
        bool operator==(const Settings&) const = default;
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

    bool isEnabled() const { return settings_->isEnabled; }
    // The profile an event is routed with: the one place that decides it, so that whatever
    // else comes to matter (the application in front, say) is decided here too. Its mouse's
    // own profile with per-mouse profiles, else the profile in force. Looks through a handful
    // of ids and allocates nothing. Valid until the next adopt(), which only ever happens
    // between events.
    const DeviceProfile& profileFor(const Event& event) const { return profileFor(event.device); }
    const DeviceProfile& profileFor(const std::optional<MouseID>& device) const;
    // The profile in force for events of no known mouse.
    const DeviceProfile& activeProfile() const { return settings_->activeProfile; }
    const Settings& settings() const { return *settings_; }
    void adopt(std::shared_ptr<const Settings> settings);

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
