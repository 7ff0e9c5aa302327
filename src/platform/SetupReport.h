// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserMessage.h"

namespace corvel {

// What stands between the user and a working Corvel, as the platform's setup check found it:
// each thing that must hold, in the order a user fixes them, with its state, the reason in
// plain words and the one command or action that mends it.
enum class SetupCheckKind : std::uint8_t {
    broker,   // the helper of the system that hands out the devices, and whether it answers
    access,   // what it (or the system) grants this session
    uinput,   // the kernel's virtual devices, through which Corvel's input goes on
    mice,     // the mice found, and whether another program holds one
    desktop,  // the session around the program: its kind, tray, desktop actions, root
};

inline constexpr std::array<SetupCheckKind, 5> allSetupCheckKinds{
    SetupCheckKind::broker, SetupCheckKind::access, SetupCheckKind::uinput, SetupCheckKind::mice,
    SetupCheckKind::desktop};

// The name scripts and bug reports read ("broker", ...).
constexpr std::string_view rawValue(SetupCheckKind kind) {
    switch (kind) {
        case SetupCheckKind::broker:
            return "broker";
        case SetupCheckKind::access:
            return "access";
        case SetupCheckKind::uinput:
            return "uinput";
        case SetupCheckKind::mice:
            return "mice";
        case SetupCheckKind::desktop:
            break;
    }
    return "desktop";
}

enum class SetupStatus : std::uint8_t {
    passed,
    warning,    // worth knowing, but nothing stands in the way
    failed,     // stands in the way until mended
    unchecked,  // cannot be told until an earlier check passes
};

constexpr std::string_view rawValue(SetupStatus status) {
    switch (status) {
        case SetupStatus::passed:
            return "passed";
        case SetupStatus::warning:
            return "warning";
        case SetupStatus::failed:
            return "failed";
        case SetupStatus::unchecked:
            break;
    }
    return "unchecked";
}

// How a failed check is mended: what to do, in words, and the command that does it as the
// user types it in a terminal (empty when the fix is something to do rather than to type).
struct SetupFix {
    UserMessage text;
    std::string command;
    friend bool operator==(const SetupFix&, const SetupFix&) = default;
};

struct SetupCheckResult {
    SetupCheckKind kind = SetupCheckKind::broker;
    SetupStatus status = SetupStatus::passed;
    // One line: what was found.
    UserMessage summary;
    // Further lines that explain it.
    std::vector<UserMessage> details;
    std::optional<SetupFix> fix;
    friend bool operator==(const SetupCheckResult&, const SetupCheckResult&) = default;
};

struct SetupReport {
    // In the order of SetupCheckKind; empty on a platform whose own settings hold everything.
    std::vector<SetupCheckResult> checks;

    const SetupCheckResult* find(SetupCheckKind kind) const {
        for (const auto& check : checks) {
            if (check.kind == kind) return &check;
        }
        return nullptr;
    }
    const SetupCheckResult* firstFailed() const {
        for (const auto& check : checks) {
            if (check.status == SetupStatus::failed) return &check;
        }
        return nullptr;
    }
    // Something stands in the way.
    bool failed() const { return firstFailed() != nullptr; }

    friend bool operator==(const SetupReport&, const SetupReport&) = default;
};

}  // namespace corvel
