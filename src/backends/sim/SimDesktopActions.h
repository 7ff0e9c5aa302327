// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "backends/sim/SimWorkspace.h"
#include "platform/DesktopActions.h"

namespace corvel {

// The desktop the program was first written for: the system's default chords (Control with
// an arrow key, F11, F8), the application launcher opened by its bundle identifier, and key
// presses without posting through the "System Events" scripting host. What it does shows in
// the simulated workspace's records.
class SimDesktopActions : public DesktopActions {
  public:
    static constexpr std::string_view launchpadBundleIdentifier = "com.apple.launchpad.launcher";
    static constexpr std::string_view scriptingHost = "/usr/bin/osascript";

    explicit SimDesktopActions(SimWorkspace& workspace) : workspace_(workspace) {}

    std::optional<KeyChord> chordFor(DesktopAction action) const override;
    Status performNative(DesktopAction action) override;
    Status pressKeyWithoutPosting(std::uint16_t keyCode,
                                  std::span<const std::uint64_t> modifiers) override;

  private:
    SimWorkspace& workspace_;
};

}  // namespace corvel
