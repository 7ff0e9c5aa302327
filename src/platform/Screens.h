// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/DisplayLink.h"
#include "platform/Point.h"
#include "platform/Screen.h"

namespace corvel {

// The attached screens and their display links. Queries answer from a list the back end keeps
// current, so they allocate nothing (they run for every wheel event).
class Screens {
  public:
    virtual ~Screens() = default;

    virtual std::span<const Screen> screens() const = 0;
    // The screen the system considers main (holding the key window), if any.
    virtual std::optional<Screen> mainScreen() const = 0;
    // The number of the display whose bounds contain `location`; nothing when no display does or
    // the query fails.
    virtual std::optional<std::uint32_t> displayContaining(Point location) const = 0;

    // Whether this system offers per-screen display links; when not, frame-paced work falls back
    // to a timer.
    virtual bool displayLinksAvailable() const = 0;
    // A new link for `screen`, paused, scheduled on the main run loop in common modes, holding
    // `target` until invalidated. Only called when display links are available; never null.
    virtual std::shared_ptr<DisplayLink> createDisplayLink(
        const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) = 0;
};

}  // namespace corvel
