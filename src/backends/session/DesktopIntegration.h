// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "backends/session/WindowIdentity.h"
#include "platform/TrackerStatus.h"

namespace corvel {

// One desktop's door to the window the user works in. It reports on the main loop, through
// the sink it was made with, whenever the window or its own state changes; destroying it
// undoes what it set up in the desktop.
class DesktopIntegration {
  public:
    struct Sink {
        // The window in use, or none (no window, or one whose id is not yet known).
        std::function<void(std::optional<WindowIdentity>)> window;
        // How the integration is doing; anything but tracking means nothing is known.
        std::function<void(TrackerStatus)> status;
    };

    virtual ~DesktopIntegration() = default;
};

}  // namespace corvel
