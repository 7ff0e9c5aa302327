// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/DesktopAction.h"
#include "platform/KeyChord.h"
#include "platform/Result.h"

namespace corvel {

// How this desktop performs its own functions. The core names the action; the platform knows
// whether a key chord does it (which the core then presses through its ordinary key-press
// path, with the 9 ms hold and the permission check) or a native call.
class DesktopActions {
  public:
    virtual ~DesktopActions() = default;

    // The chord that performs `action` here, or nothing when the platform performs it itself
    // through performNative.
    virtual std::optional<KeyChord> chordFor(DesktopAction action) const = 0;

    // Performs an action that has no chord. A failure says why; the core does not retry.
    virtual Status performNative(DesktopAction action) = 0;

    // Presses a key without posting input events, for when the program may not post them (no
    // Accessibility): the desktop's scripting host where there is one. Returns without
    // waiting for the key to be pressed. A failure says why, including "not available here".
    virtual Status pressKeyWithoutPosting(std::uint16_t keyCode,
                                          std::span<const std::uint64_t> modifiers) = 0;
};

}  // namespace corvel
