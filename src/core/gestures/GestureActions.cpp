// SPDX-License-Identifier: GPL-3.0-or-later
// Button remapping, gestures, and the synthetic clicks, key presses and application launches
// they are made of.
#include "core/gestures/GestureActions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gestures/GestureLog.h"
#include "core/routing/RoutingState.h"
#include "models/DeviceProfile.h"
#include "platform/Log.h"

namespace corvel {

namespace {

struct ModifierKey {
    std::uint64_t flag;
    std::uint16_t keyCode;
};

constexpr std::array<ModifierKey, 4> modifierKeys{{
    {EventFlags::control, 59},
    {EventFlags::shift, 56},
    {EventFlags::option, 58},
    {EventFlags::command, 55},
}};

// Only an element that is exactly one modifier flag presses a key; the Fn flag, or several
// flags in one element, press none.
std::optional<std::uint16_t> modifierKeyCode(std::uint64_t element) {
    for (const ModifierKey& key : modifierKeys) {
        if (key.flag == element) return key.keyCode;
    }
    return std::nullopt;
}

}  // namespace

GestureActions::GestureActions(std::weak_ptr<RoutingState> routing, const Services& services)
    : routing_(std::move(routing)), services_(services) {}

void GestureActions::performButtonAction(ButtonAction action, std::int64_t sourceButton,
                                         const std::optional<MouseID>& device) {
    switch (action) {
        case ButtonAction::systemDefault:
            postMouseButtonClick(sourceButton);  // replays the swallowed click
            break;
        case ButtonAction::disabled:
            break;
        case ButtonAction::back:
            postMouseButtonClick(3);
            break;
        case ButtonAction::forward:
            postMouseButtonClick(4);
            break;
        case ButtonAction::missionControl:
            performDesktopAction(DesktopAction::missionControl);
            break;
        case ButtonAction::appExpose:
            performDesktopAction(DesktopAction::appExpose);
            break;
        case ButtonAction::playPause:
            performDesktopAction(DesktopAction::playPause);
            break;
        case ButtonAction::customShortcut:
            postCustomShortcut(sourceButton, device);
            break;
    }
}

// The recorded shortcut of the button, pressed with its modifiers in a fixed order: Command,
// Option, Control, Shift. Other bits of the recording are ignored.
void GestureActions::postCustomShortcut(std::int64_t sourceButton,
                                        const std::optional<MouseID>& device) {
    const std::shared_ptr<RoutingState> routing = routing_.lock();
    if (!routing) return;
    if (sourceButton < std::numeric_limits<int>::min() ||
        sourceButton > std::numeric_limits<int>::max()) {
        return;
    }
    const auto& shortcuts = routing->profileFor(device).buttonShortcuts;
    const auto shortcut = shortcuts.find(static_cast<int>(sourceButton));
    if (shortcut == shortcuts.end()) return;  // nothing recorded: the click stays swallowed

    const std::uint16_t keyCode = shortcut->second.keyCode;
    const std::uint64_t recorded = shortcut->second.modifiers;
    std::array<std::uint64_t, 4> modifiers{};
    std::size_t count = 0;
    for (std::uint64_t flag :
         {EventFlags::command, EventFlags::option, EventFlags::control, EventFlags::shift}) {
        if ((recorded & flag) != 0) modifiers[count++] = flag;
    }
    postKeyPress(keyCode, std::span<const std::uint64_t>(modifiers.data(), count));
}

void GestureActions::triggerGesture(GestureAction action) {
    GestureLog::line("🎯 Executing gesture: ", enumText(action).display);
    switch (action) {
        case GestureAction::none:
        case GestureAction::panScroll:  // pan mode is entered by the hold, never from here
            break;
        case GestureAction::nextSpace:
            performDesktopAction(DesktopAction::nextSpace);
            break;
        case GestureAction::previousSpace:
            performDesktopAction(DesktopAction::previousSpace);
            break;
        case GestureAction::missionControl:
            performDesktopAction(DesktopAction::missionControl);
            break;
        case GestureAction::appExpose:
            performDesktopAction(DesktopAction::appExpose);
            break;
        case GestureAction::showDesktop:
            performDesktopAction(DesktopAction::showDesktop);
            break;
        case GestureAction::launchpad:
            activateLaunchpad();
            break;
    }
}

void GestureActions::performDesktopAction(DesktopAction action) {
    if (const std::optional<KeyChord> chord = services_.desktopActions.chordFor(action)) {
        postKeyPress(chord->keyCode, std::span<const std::uint64_t>(chord->modifiers.begin(),
                                                                    chord->modifiers.size()));
        return;
    }
    // A native call that fails has no remedy here; the platform reports its own failures.
    (void)services_.desktopActions.performNative(action);
}

void GestureActions::postKeyPress(std::uint16_t keyCode, std::span<const std::uint64_t> modifiers) {
    if (!services_.accessibility.isTrusted(false)) {
        // Events would be discarded; the scripting host may still press the key.
        handleMissingAccessibilityPermission();
        runAppleScriptKeyPress(keyCode, modifiers);
        return;
    }
    const auto source = createEventSource();
    if (!source) {
        if (!warnedAboutKeyInjection_) {
            warnedAboutKeyInjection_ = true;
            Log::line("❌ Failed to create CGEventSource for key injection");
        }
        return;
    }

    std::uint64_t flags = 0;
    for (std::uint64_t element : modifiers) {
        flags |= element;
        if (const auto modifierKey = modifierKeyCode(element))
            postKey(*modifierKey, true, flags, *source);
    }
    postKey(keyCode, true, flags, *source);
    // The key is held briefly, as a typist would.
    services_.events.holdKeys(keyPressDuration);
    postKey(keyCode, false, flags, *source);
    // Reverse order, each modifier key released with the flags still held, then cleared.
    for (auto element = modifiers.rbegin(); element != modifiers.rend(); ++element) {
        if (const auto modifierKey = modifierKeyCode(*element)) {
            postKey(*modifierKey, false, flags, *source);
            flags &= ~*element;
        }
    }
}

void GestureActions::postKey(std::uint16_t keyCode, bool down, std::uint64_t flags,
                             EventSourceState source) {
    Event key = Event::keyboard(keyCode, down);
    key.flags = flags;
    key.source = source;
    services_.events.post(key);
}

// The hardware state first; the combined session state when the system has no hardware source.
std::optional<EventSourceState> GestureActions::createEventSource() {
    for (EventSourceState state :
         {EventSourceState::hidSystem, EventSourceState::combinedSession}) {
        if (const auto source = services_.events.createEventSource(state)) return source->state;
    }
    return std::nullopt;
}

void GestureActions::postMouseButtonClick(std::int64_t buttonNumber) {
    const auto source = createEventSource();
    if (!source) return;
    const Point location = services_.events.cursorLocation();
    for (EventType type : {EventType::otherMouseDown, EventType::otherMouseUp}) {
        Event click = Event::mouse(type, location, buttonNumber);
        click.source = source;
        // Lets the click through our own tap when it comes round, so it is not remapped again.
        click.sourceUserData = Event::replayedClickMarker;
        services_.events.post(click);
    }
}

void GestureActions::activateLaunchpad() {
    performDesktopAction(DesktopAction::launchpad);
}

void GestureActions::handleMissingAccessibilityPermission() {
    if (warnedAboutKeyInjection_) return;
    warnedAboutKeyInjection_ = true;
    Log::line("⚠️ Accessibility permission is required to trigger system actions.");
    (void)services_.accessibility.isTrusted(true);  // shows the system's prompt
}

void GestureActions::runAppleScriptKeyPress(int keyCode, std::span<const std::uint64_t> modifiers) {
    if (keyCode < 0 || keyCode > 0xFFFF) return;  // not a key any keyboard has
    // Not waited for; a failure to press the key this way has no remedy here.
    (void)services_.desktopActions.pressKeyWithoutPosting(static_cast<std::uint16_t>(keyCode),
                                                          modifiers);
}

}  // namespace corvel
