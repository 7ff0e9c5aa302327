// Actions of GestureManager: button remapping, gestures, and the synthetic clicks, key presses
// and application launches they are made of. Key codes and flags are in the program's own
// number space; a back end translates them at its edge.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gestures/GestureManager.h"
#include "models/AppState.h"
#include "models/DeviceProfile.h"
#include "platform/Log.h"

namespace corvel {

namespace {

namespace KeyCode {
constexpr std::uint16_t f8 = 100;
constexpr std::uint16_t f11 = 103;
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;
}  // namespace KeyCode

constexpr std::string_view launchpadBundleIdentifier = "com.apple.launchpad.launcher";
constexpr std::string_view scriptingHost = "/usr/bin/osascript";

// The desktop shortcuts are Control with an arrow key; the arrows carry the Fn flag, as the
// keyboard's own arrow keys do.
constexpr std::array<std::uint64_t, 2> controlArrow{EventFlags::control, EventFlags::secondaryFn};

struct ModifierKey {
    std::uint64_t flag;
    std::uint16_t keyCode;
    std::string_view scriptWord;
};

// In the order the scripting fallback lists its words.
constexpr std::array<ModifierKey, 4> modifierKeys{{
    {EventFlags::control, 59, "control down"},
    {EventFlags::shift, 56, "shift down"},
    {EventFlags::option, 58, "option down"},
    {EventFlags::command, 55, "command down"},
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

void GestureManager::performButtonAction(ButtonAction action, std::int64_t sourceButton) {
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
            postKeyPress(KeyCode::upArrow, controlArrow);
            break;
        case ButtonAction::appExpose:
            postKeyPress(KeyCode::downArrow, controlArrow);
            break;
        case ButtonAction::playPause:
            postKeyPress(KeyCode::f8, {});  // an ordinary key, not a media key
            break;
        case ButtonAction::customShortcut:
            postCustomShortcut(sourceButton);
            break;
    }
}

// The recorded shortcut of the button, pressed with its modifiers in a fixed order: Command,
// Option, Control, Shift. Other bits of the recording are ignored.
void GestureManager::postCustomShortcut(std::int64_t sourceButton) {
    const std::shared_ptr<AppState> state = appState_.lock();
    if (!state) return;
    if (sourceButton < std::numeric_limits<int>::min() ||
        sourceButton > std::numeric_limits<int>::max()) {
        return;
    }
    const auto& shortcuts = state->getActiveProfile().buttonShortcuts;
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

void GestureManager::triggerGesture(GestureAction action) {
    logLine("🎯 Executing gesture: ", enumText(action).display);
    switch (action) {
        case GestureAction::none:
        case GestureAction::panScroll:  // pan mode is entered by the hold, never from here
            break;
        case GestureAction::nextSpace:
            postKeyPress(KeyCode::rightArrow, controlArrow);
            break;
        case GestureAction::previousSpace:
            postKeyPress(KeyCode::leftArrow, controlArrow);
            break;
        case GestureAction::missionControl:
            postKeyPress(KeyCode::upArrow, controlArrow);
            break;
        case GestureAction::appExpose:
            postKeyPress(KeyCode::downArrow, controlArrow);
            break;
        case GestureAction::showDesktop:
            postKeyPress(KeyCode::f11, {});
            break;
        case GestureAction::launchpad:
            activateLaunchpad();
            break;
    }
}

void GestureManager::postKeyPress(std::uint16_t keyCode, std::span<const std::uint64_t> modifiers) {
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
    // The key is held briefly, as a typist would; this blocks the main thread meanwhile.
    services_.clock.sleep(keyPressDuration);
    postKey(keyCode, false, flags, *source);
    // Reverse order, each modifier key released with the flags still held, then cleared.
    for (auto element = modifiers.rbegin(); element != modifiers.rend(); ++element) {
        if (const auto modifierKey = modifierKeyCode(*element)) {
            postKey(*modifierKey, false, flags, *source);
            flags &= ~*element;
        }
    }
}

void GestureManager::postKey(std::uint16_t keyCode, bool down, std::uint64_t flags,
                             EventSourceState source) {
    Event key = Event::keyboard(keyCode, down);
    key.flags = flags;
    key.source = source;
    services_.events.post(key);
}

// The hardware state first; the combined session state when the system has no hardware source.
std::optional<EventSourceState> GestureManager::createEventSource() {
    for (EventSourceState state :
         {EventSourceState::hidSystem, EventSourceState::combinedSession}) {
        if (const auto source = services_.events.createEventSource(state)) return source->state;
    }
    return std::nullopt;
}

void GestureManager::postMouseButtonClick(std::int64_t buttonNumber) {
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

void GestureManager::activateLaunchpad() {
    (void)services_.workspace.openApplication(launchpadBundleIdentifier);
}

void GestureManager::handleMissingAccessibilityPermission() {
    if (warnedAboutKeyInjection_) return;
    warnedAboutKeyInjection_ = true;
    Log::line("⚠️ Accessibility permission is required to trigger system actions.");
    (void)services_.accessibility.isTrusted(true);  // shows the system's prompt
}

void GestureManager::runAppleScriptKeyPress(int keyCode, std::span<const std::uint64_t> modifiers) {
    std::string words;
    for (std::uint64_t element : modifiers) {
        for (const ModifierKey& key : modifierKeys) {
            if ((element & key.flag) == 0) continue;
            if (!words.empty()) words += ", ";
            words += key.scriptWord;
        }
    }
    std::string script =
        "tell application \"System Events\" to key code " + std::to_string(keyCode);
    if (!words.empty()) script += " using {" + words + "}";
    // Arguments go to the process as they are, with no shell to reinterpret them. The process
    // is not waited for, and a failure to start it has no remedy here.
    (void)services_.workspace.launchProcess(std::string(scriptingHost), {"-e", script});
}

}  // namespace corvel
