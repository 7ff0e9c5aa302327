// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/Signal.h"
#include "platform/TrackedApplication.h"
#include "platform/TrackerStatus.h"

namespace corvel {

// Which application the user works in: the one under the pointer where the desktop can tell,
// else the one in focus. Main loop only. An application is reported only once its id is known,
// and never kept after the desktop's integration went away: until the desktop reports again
// there is none.
class ApplicationTracker {
  public:
    virtual ~ApplicationTracker() = default;

    // None while nothing is known: no window, no integration, or a window whose id is not yet
    // known.
    virtual const std::optional<TrackedApplication>& application() const = 0;
    virtual TrackerStatus status() const = 0;
    // Fires on the main loop after the application or the status changed.
    virtual Signal<>& changed() = 0;

    // The applications installed for the user, as the desktop's menus list them (id, name and
    // icon), in no particular order.
    virtual std::vector<TrackedApplication> installedApplications() = 0;
    // Whether the process of an application seen earlier still runs (false when its process
    // was never known).
    virtual bool isRunning(const TrackedApplication& application) const = 0;
};

}  // namespace corvel
