// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimDesktopActions.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/Event.h"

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

// The arrows carry the Fn flag, as the keyboard's own arrow keys do.
KeyChord controlArrow(std::uint16_t arrow) {
    return {arrow, {EventFlags::control, EventFlags::secondaryFn}};
}

struct ScriptWord {
    std::uint64_t flag;
    std::string_view word;
};

// In the order the script lists them.
constexpr std::array<ScriptWord, 4> scriptWords{{
    {EventFlags::control, "control down"},
    {EventFlags::shift, "shift down"},
    {EventFlags::option, "option down"},
    {EventFlags::command, "command down"},
}};

}  // namespace

std::optional<KeyChord> SimDesktopActions::chordFor(DesktopAction action) const {
    switch (action) {
        case DesktopAction::nextSpace:
            return controlArrow(KeyCode::rightArrow);
        case DesktopAction::previousSpace:
            return controlArrow(KeyCode::leftArrow);
        case DesktopAction::missionControl:
            return controlArrow(KeyCode::upArrow);
        case DesktopAction::appExpose:
            return controlArrow(KeyCode::downArrow);
        case DesktopAction::showDesktop:
            return KeyChord{KeyCode::f11, {}};
        case DesktopAction::playPause:
            return KeyChord{KeyCode::f8, {}};  // an ordinary key, not a media key
        case DesktopAction::launchpad:
            return std::nullopt;
    }
    return std::nullopt;
}

Status SimDesktopActions::performNative(DesktopAction action) {
    if (action != DesktopAction::launchpad) return Status::failure("no native form");
    if (!workspace_.openApplication(launchpadBundleIdentifier)) {
        return Status::failure("the launcher is not installed");
    }
    return Status::success();
}

Status SimDesktopActions::pressKeyWithoutPosting(std::uint16_t keyCode,
                                                 std::span<const std::uint64_t> modifiers) {
    std::string words;
    for (std::uint64_t element : modifiers) {
        for (const ScriptWord& word : scriptWords) {
            if ((element & word.flag) == 0) continue;
            if (!words.empty()) words += ", ";
            words += word.word;
        }
    }
    std::string script =
        "tell application \"System Events\" to key code " + std::to_string(keyCode);
    if (!words.empty()) script += " using {" + words + "}";
    // The arguments reach the process as they are, with no shell to reinterpret them.
    return workspace_.launchProcess(std::string(scriptingHost), {"-e", script});
}

}  // namespace corvel
