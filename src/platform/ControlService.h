// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace corvel {

// What the other programs of the session may ask of the program (on Linux over its service on
// the session bus: a desktop's shortcut, `corvel --toggle`). Handled on the main loop.
class ControlRequests {
  public:
    virtual ~ControlRequests() = default;

    // The master switch.
    virtual void setEnabled(bool enabled) = 0;
    virtual void toggle() = 0;
    // Opens the settings window on the page of this raw value ("scrolling"), or on the page it
    // showed last when empty. False, doing nothing, for any other text.
    virtual bool showSettings(std::string_view page) = 0;
    virtual void showQuickControls() = 0;
};

// What the program offers the other programs of the session (on Linux its service on the
// session bus): the state it publishes, announced when it changes, and the requests it takes.
// Main loop only.
class ControlService {
  public:
    virtual ~ControlService() = default;

    // Who answers what the session asks; none (the default) refuses every request.
    virtual void setRequests(ControlRequests* requests) = 0;

    // The master switch.
    virtual void setEnabled(bool enabled) = 0;
    // The id of the application in force (TrackedApplication::id); empty when there is none.
    virtual void setApplicationInForce(const std::string& id) = 0;
    // Whether that application's window fills its screen (false when there is none).
    virtual void setApplicationFullScreen(bool fullScreen) = 0;
    // Whose settings are in force: "shared", a mouse's id, or "application:" and the
    // application's id (AppState::profileInForceName).
    virtual void setProfileInForce(const std::string& name) = 0;
    // Why every event passes for the application in force though the switch is on: "off" (its
    // rule is Off), "full-screen" (it fills its screen and Corvel pauses then), or empty.
    virtual void setPauseReason(const std::string& reason) = 0;
};

}  // namespace corvel
