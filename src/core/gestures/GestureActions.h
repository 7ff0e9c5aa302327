// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "models/ButtonAction.h"
#include "models/GestureAction.h"
#include "platform/Accessibility.h"
#include "platform/DesktopAction.h"
#include "platform/DesktopActions.h"
#include "platform/Event.h"
#include "platform/EventServices.h"
#include "platform/MouseID.h"

namespace corvel {

class RoutingState;

// Carries out the actions of remapped buttons and of gestures by posting clicks and key
// presses, or through the platform's desktop actions. Key codes and flags are in the program's
// own number space; a back end translates them at its edge. Input loop only.
class GestureActions {
  public:
    struct Services {
        EventServices& events;
        Accessibility& accessibility;
        DesktopActions& desktopActions;
    };

    // The pause between a synthetic key's down and up, in seconds.
    static constexpr double keyPressDuration = 0.009;

    // Keeps a weak reference to `routing`, where a recorded shortcut is read.
    GestureActions(std::weak_ptr<RoutingState> routing, const Services& services);
    GestureActions(const GestureActions&) = delete;
    GestureActions& operator=(const GestureActions&) = delete;

    // The action of a remapped button at its release; `sourceButton` is the released button,
    // `device` the mouse it belongs to (whose profile holds its recorded shortcut).
    void performButtonAction(ButtonAction action, std::int64_t sourceButton,
                             const std::optional<MouseID>& device);
    // Logs the gesture, then runs it.
    void triggerGesture(GestureAction action);

  private:
    // One press of `keyCode` with the modifier keys of `modifiers` held around it. Each element
    // is an event-flag value; only Shift, Control, Option and Command press a key, but every
    // element joins the flags. Blocks for keyPressDuration between the key's down and up.
    void postKeyPress(std::uint16_t keyCode, std::span<const std::uint64_t> modifiers);
    // A press and release of `buttonNumber` at the pointer, marked as a replayed click.
    void postMouseButtonClick(std::int64_t buttonNumber);
    // Opens the application launcher, the way the platform does it.
    void activateLaunchpad();
    // Warns and asks the system for its permission prompt, once in this object's life.
    void handleMissingAccessibilityPermission();
    // Presses the key without posting events, through whatever the platform has for it (a
    // scripting host); the outcome is not waited for.
    void runAppleScriptKeyPress(int keyCode, std::span<const std::uint64_t> modifiers);
    void postCustomShortcut(std::int64_t sourceButton, const std::optional<MouseID>& device);
    // A desktop function: the platform's chord pressed like any shortcut, or its native call.
    void performDesktopAction(DesktopAction action);
    std::optional<EventSourceState> createEventSource();
    void postKey(std::uint16_t keyCode, bool down, std::uint64_t flags, EventSourceState source);

    std::weak_ptr<RoutingState> routing_;
    Services services_;
    bool warnedAboutKeyInjection_ = false;
};

}  // namespace corvel
